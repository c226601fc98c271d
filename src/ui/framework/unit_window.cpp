/*
 * Turns a window plan into a top-level Qt window and runs its life. The constructor builds and
 * captions the units, filters Esc on every non-window child and sizes the client area from the
 * plan's outer size. ShowAtPlacement runs Prepare once, fits the window to the primary screen's
 * work area, moving the units into a scroll area when it is too big, and shows it. Bindings check
 * the unit's kind and table events and announce each handler through eventHandled before it runs;
 * closing raises about to be destroyed once and emits closed.
 */
#include "ui/framework/unit_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "ui/framework/program_icon.h"
#include "ui/framework/unit_labels.h"
#include "ui/framework/unit_widgets.h"

namespace corvane {
namespace {

Qt::WindowFlags FlagsFor(const WindowPlan& plan) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint;
  if (plan.sizable) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

}  // namespace

UnitWindow::UnitWindow(const WindowPlan& plan, const GridFactory& make_grid)
    : QWidget(nullptr, FlagsFor(plan)), plan_(plan) {
  // Closing deletes the window, so no pointer to it or its units may be used after closed().
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQString(plan.title));
  setWindowIcon(ProgramIcon());
  // Only the Window role changes; where the inherited palette already draws the button face,
  // nothing is set.
  QPalette face = palette();
  face.setColor(QPalette::Window, ButtonFaceColour());
  SetPaletteWhereItDiffers(this, face);
  setAutoFillBackground(true);
  // Units are built before the filter loop below, which reaches only children that exist now; the
  // scroll area made later gets its filter in ScrollUnits.
  units_ = BuildUnits(plan, this, make_grid);
  TieLabelsToBoxes(units_);
  // Esc closes the window whichever of its units has the focus; popups (menus) keep their own.
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) {
    if (!child->isWindow()) child->installEventFilter(this);
  }
  // An outer plan size of 800 by 600 gives a 790 by 564 client area with the 5, 31, 5, 5 frame
  // estimate.
  resize(StoredClientSize());
  // Maximized windows stay unfixed so they can grow to the work area; sizable ones stay resizable.
  if (!plan.sizable && plan.placement == Placement::kCentred) setFixedSize(StoredClientSize());
}

const BuiltUnit& UnitWindow::RequireBuilt(std::string_view name, const char* kind) const {
  const BuiltUnit* unit = units_.Find(name);
  if (unit == nullptr) {
    throw std::logic_error(Named() + " needs a " + kind + " named \"" + std::string(name) +
                           "\"; its table has no such unit");
  }
  return *unit;
}

void UnitWindow::ThrowWrongKind(std::string_view name, const char* kind,
                                const QWidget& made) const {
  throw std::logic_error(Named() + " needs a " + kind + " named \"" + std::string(name) +
                         "\"; its table makes a " + made.metaObject()->className());
}

void UnitWindow::ThrowUnbound(std::string_view name, const char* event_words) const {
  throw std::logic_error(Named() + " binds " + event_words + " of \"" + std::string(name) +
                         "\"; the unit's table row names no such event");
}

std::string UnitWindow::Named() const {
  return "window \"" + std::string(plan_.title) + "\"";
}

QMenu* UnitWindow::RequireMenu(std::string_view title) const {
  const BuiltMenu* menu = units_.FindMenu(title);
  if (menu == nullptr) {
    throw std::logic_error(Named() + " needs a popup menu \"" + std::string(title) +
                           "\"; its table has no such menu");
  }
  return menu->menu;
}

// Matches by pointer, so widgets made by BuildUnitCopy, which belong to no UnitSet, throw here.
const UnitPlan& UnitWindow::RowOf(const QWidget* unit) const {
  for (const BuiltUnit& built : units_.units()) {
    if (built.widget == unit) return *built.plan;
  }
  throw std::logic_error(Named() + " has no unit made as " +
                         (unit != nullptr ? unit->objectName().toStdString() : "null"));
}

QSize UnitWindow::StoredClientSize() const {
  return {plan_.width - kFrameEstimate.left() - kFrameEstimate.right(),
          plan_.height - kFrameEstimate.top() - kFrameEstimate.bottom()};
}

// prepared_ is set first so a handler that calls Prepare again returns at once.
void UnitWindow::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  if (plan_.events & kCreated) {
    Log(QStringLiteral("created"));
    OnCreated();
  }
  // Taken after created so later resize events compare with the size created left; size changed is
  // still raised here once although no resize happened.
  reported_size_ = size();
  if (plan_.events & kSizeChanged) {
    Log(QStringLiteral("size changed"));
    OnSizeChanged();
  }
}

// Prepare runs before show so the created and size changed handlers finish first; without a
// primary screen the window shows unfitted.
void UnitWindow::ShowAtPlacement() {
  Prepare();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) FitInto(screen->availableGeometry());
  if (plan_.placement == Placement::kMaximized) {
    showMaximized();
  } else {
    show();
  }
  raise();
  activateWindow();
}

void UnitWindow::FitInto(const QRect& area) {
  if (plan_.placement == Placement::kMaximized) {
    // Where no window manager maximizes windows, the window still covers the work area.
    setGeometry(area);
    return;
  }
  const QSize outer(plan_.width, plan_.height);
  const QSize frame(kFrameEstimate.left() + kFrameEstimate.right(),
                    kFrameEstimate.top() + kFrameEstimate.bottom());
  QSize client = StoredClientSize();
  // Only a window whose outer size exceeds the area in some direction scrolls and shrinks; one
  // that fits keeps its stored size and is just centred.
  if (outer.width() > area.width() || outer.height() > area.height()) {
    ScrollUnits();
    const QSize room = area.size() - frame;
    // Room for the scroll bar that the other side needs, where the screen has it.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width grown for a vertical bar is checked next, so it can in turn call for a horizontal
    // bar.
    if (client.height() > room.height()) client.rwidth() += bar;
    if (client.width() > room.width()) client.rheight() += bar;
    // Client 790 by 900 in a 1280 by 726 area: room 1270 by 690, bar 17 gives 807 by 917, bounded
    // to 807 by 690, then centred at left 231, top 0.
    client = client.boundedTo(room);
    if (plan_.sizable) {
      resize(client);
    } else {
      setFixedSize(client);
    }
  }
  const QSize shown = client + frame;
  move(area.left() + std::max(0, (area.width() - shown.width()) / 2),
       area.top() + std::max(0, (area.height() - shown.height()) / 2));
}

void UnitWindow::ScrollUnits() {
  if (scroller_ != nullptr) return;
  // The canvas keeps the stored client size so units keep their table coordinates and the scroll
  // bars cover the difference.
  auto* canvas = new QWidget;
  canvas->setFixedSize(StoredClientSize());
  // Only direct children move; units inside shape boxes travel with their box. The scroll area is
  // made after this loop so it is not moved into its own canvas.
  for (QWidget* unit : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (unit->isWindow()) continue;
    // Reparenting hides a widget, so each unit's shown state is read before and set again after.
    const bool shown = !unit->isHidden();
    const QRect place = unit->geometry();
    unit->setParent(canvas);
    unit->setGeometry(place);
    unit->setVisible(shown);
  }
  scroller_ = new QScrollArea(this);
  scroller_->setFrameShape(QFrame::NoFrame);
  // The window's face shows through, as it does behind the units without a scroll area.
  scroller_->setAutoFillBackground(false);
  scroller_->viewport()->setAutoFillBackground(false);
  canvas->setAutoFillBackground(false);
  scroller_->setWidget(canvas);
  scroller_->setGeometry(rect());
  // The constructor's Esc filter came before the scroll area existed, so it is installed here.
  scroller_->installEventFilter(this);
  scroller_->show();
}

void UnitWindow::OnClicked(std::string_view unit, std::function<void()> handler) {
  auto* button = RequireBound<QAbstractButton>(unit, kClicked, "clicked");
  const QString entry = QStringLiteral("clicked ") + ToQString(unit);
  // With this window as context the connection goes when the window does; the entry text is built
  // once per binding.
  connect(button, &QAbstractButton::clicked, this, [this, entry, handler = std::move(handler)] {
    Log(entry);
    handler();
  });
}

void UnitWindow::OnContentChanged(std::string_view unit, std::function<void()> handler) {
  auto* edit = RequireBound<QLineEdit>(unit, kContentChanged, "content changed");
  const QString entry = QStringLiteral("content changed ") + ToQString(unit);
  // textChanged also fires when code sets the text, not only on typing.
  connect(edit, &QLineEdit::textChanged, this, [this, entry, handler = std::move(handler)] {
    Log(entry);
    handler();
  });
}

void UnitWindow::OnLeftPressed(std::string_view unit, std::function<void()> handler) {
  auto* label = RequireBound<UnitLabel>(unit, kLeftPressed, "left button pressed");
  const QString entry = QStringLiteral("left button pressed ") + ToQString(unit);
  connect(label, &UnitLabel::leftButtonPressed, this, [this, entry, handler = std::move(handler)] {
    Log(entry);
    handler();
  });
}

void UnitWindow::OnMenuItem(std::string_view menu, std::string_view item,
                            std::function<void()> handler) {
  QAction* action = nullptr;
  for (QAction* candidate : RequireMenu(menu)->actions()) {
    // Items match by objectName, not text; separators are skipped and, with duplicate names, the
    // last item wins.
    if (!candidate->isSeparator() && candidate->objectName() == ToQString(item)) action = candidate;
  }
  if (action == nullptr) {
    throw std::logic_error(Named() + " needs a menu item \"" + std::string(item) + "\" under \"" +
                           std::string(menu) + "\"; its table has none");
  }
  const QString entry = QStringLiteral("clicked ") + ToQString(item);
  connect(action, &QAction::triggered, this, [this, entry, handler = std::move(handler)] {
    Log(entry);
    handler();
  });
}

QRect UnitWindow::StoredGeometry(const QWidget* unit) const {
  const UnitPlan& row = RowOf(unit);
  return {row.left, row.top, row.width, row.height};
}

void UnitWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (scroller_ != nullptr) scroller_->setGeometry(rect());
  // Nothing is raised before Prepare, nor for resize events that leave the size Prepare or the
  // last event reported.
  if (!prepared_ || size() == reported_size_) return;
  reported_size_ = size();
  if (plan_.events & kSizeChanged) {
    Log(QStringLiteral("size changed"));
    OnSizeChanged();
  }
}

void UnitWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const Qt::WindowStates now = windowState();
  if (now & Qt::WindowMaximized) {
    // A fixed border keeps the user from resizing, not the window from covering the work area.
    if (!plan_.sizable) {
      // setFixedSize pinned the minimum and maximum to the stored size; both are lifted here and
      // fixed again by RestoreToStoredPlace.
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    return;
  }
  // Only a return from maximized to a normal window restores the stored place; going from
  // maximized to minimized or full screen does not.
  if ((change->oldState() & Qt::WindowMaximized) &&
      !(now & (Qt::WindowMinimized | Qt::WindowFullScreen))) {
    // Let the window system finish restoring before placing the window.
    QTimer::singleShot(0, this, [this] { RestoreToStoredPlace(); });
  }
}

void UnitWindow::RestoreToStoredPlace() {
  // The state may have changed again before the timer fired.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) return;
  QSize client = StoredClientSize();
  if (scroller_ != nullptr && screen() != nullptr) {
    // A window larger than its screen stays within it, its units scrolled.
    const QSize frame(kFrameEstimate.left() + kFrameEstimate.right(),
                      kFrameEstimate.top() + kFrameEstimate.bottom());
    // A scrolled window is bounded to its screen's work area less the frame, as FitInto bounded
    // it.
    client = client.boundedTo(screen()->availableGeometry().size() - frame);
  }
  if (plan_.sizable) {
    resize(client);
  } else {
    setFixedSize(client);
  }
  move(50, 50);
}

void UnitWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring from minimized, and are not
  // logged.
  if (!event->spontaneous()) Log(QStringLiteral("shown"));
}

void UnitWindow::closeEvent(QCloseEvent* event) {
  // No window asks to confirm closing: closing always succeeds.
  event->accept();
  // Keeps the handler and closed() to one run when close events repeat.
  if (closing_) return;
  closing_ = true;
  if (plan_.events & kAboutToBeDestroyed) {
    Log(QStringLiteral("about to be destroyed"));
    OnAboutToBeDestroyed();
  }
  emit closed();
}

bool UnitWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Meta and keypad modifiers are masked out, so they do not stop Esc.
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_Escape && held == Qt::NoModifier) {
      close();
      // Returning true consumes the key so the focused unit does not also handle it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
