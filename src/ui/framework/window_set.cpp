/*
 * Keeps one slot per registry row, indexed by WindowId, holding the open window or null. Open
 * either brings a window that is already open to the front, or makes it through its row's factory,
 * fills the slot, hooks up the demo title mark, the settings shortcut and the window's closed and
 * destroyed signals, and then shows it. Both signals lead to Forget, which empties the slot and
 * emits lastWindowClosed once no slot is filled. The destructor deletes the windows that are still
 * open.
 */
#include "ui/framework/window_set.h"

#include <QPointer>
#include <cstdio>
#include <exception>
#include <string>

#include "ui/framework/settings_shortcut.h"
#include "ui/framework/unit_window.h"

namespace corvane {

// The connection fires on every later title change, so a title set while the window is busy or
// idle also gets the mark. Because the connection's context is the window, it ends when the window
// is deleted.
void MarkDemo(QWidget* window) {
  const auto mark = [window] {
    const QString words = QString::fromUtf8(kDemoTitleMark);
    // Setting the title inside the slot fires windowTitleChanged again. This check makes that
    // second call do nothing, so the mark is added once and the slot does not recurse.
    if (!window->windowTitle().endsWith(words))
      window->setWindowTitle(window->windowTitle() + words);
  };
  QObject::connect(window, &QWidget::windowTitleChanged, window, mark);
  mark();
}

// open_ gets one null slot per registry row, which is why rows must sit in WindowId order for the
// index casts below to hold.
WindowSet::WindowSet(AppContext& context, const WindowRegistry& registry, QObject* parent)
    : QObject(parent),
      context_(context),
      registry_(registry),
      open_(registry.windows.size(), nullptr) {
  // A window made outside the set (the price-history window) may keep this past the set.
  context.open_settings = [set = QPointer<WindowSet>(this)] {
    // The QPointer reads null once the set is deleted, so a late call does nothing instead of
    // using a dead set.
    if (set != nullptr) set->Open(WindowId::kSettings);
  };
}

WindowSet::~WindowSet() {
  context_.open_settings = nullptr;
  for (UnitWindow*& window : open_) {
    if (window == nullptr) continue;
    // Cutting the window's connections to this set first keeps its destroyed signal from reaching
    // Forget, which would otherwise emit lastWindowClosed in the middle of teardown.
    disconnect(window, nullptr, this, nullptr);
    delete window;
    window = nullptr;
  }
}

const WindowEntry& WindowSet::EntryOf(WindowId id) const {
  // Indexes by the enum's value, so this relies on registry rows being in WindowId order.
  return registry_.windows[static_cast<std::size_t>(id)];
}

UnitWindow* WindowSet::Make(WindowId id) {
  const WindowEntry& entry = EntryOf(id);
  // May throw. Open catches the error; MakePrepared lets it through.
  return entry.make(id, entry.plan(), *this);
}

void WindowSet::ShowPriceHistory(const ProductRecord& record, const QWidget* asker, int clear_top) {
  registry_.show_price_history(context_, record, asker, clear_top);
}

std::unique_ptr<UnitWindow> WindowSet::MakePrepared(WindowId id) {
  // The unique_ptr owns the window before Prepare runs, so the window is deleted if Prepare
  // throws.
  std::unique_ptr<UnitWindow> window(Make(id));
  window->Prepare();
  return window;
}

UnitWindow* WindowSet::Open(WindowId id) {
  UnitWindow*& slot = open_[static_cast<std::size_t>(id)];
  if (slot != nullptr) {
    if (slot->isMinimized()) {
      // Clears only the minimized bit and keeps any other state, such as maximized.
      slot->setWindowState(slot->windowState() & ~Qt::WindowMinimized);
      slot->show();
    }
    slot->raise();
    slot->activateWindow();
    return slot;
  }
  UnitWindow* window = nullptr;
  try {
    window = Make(id);
  } catch (const std::exception& error) {
    // A table that does not fit its window's class: told, not hidden behind a button that does
    // nothing.
    std::fprintf(stderr, "corvane: cannot make window %s: %s\n",
                 std::string(EntryOf(id).key).c_str(), error.what());
    return nullptr;
  }
  // The slot is filled before the signals are connected, so a close that follows at once still
  // finds the window.
  slot = window;
  if (context_.demo) MarkDemo(window);
  AddSettingsShortcut(window, [this] { Open(WindowId::kSettings); });
  connect(window, &UnitWindow::closed, this, [this, window] { Forget(window); });
  // A window that is closed and then destroyed reaches Forget twice. The second call finds no slot
  // and emits nothing.
  connect(window, &QObject::destroyed, this, [this](QObject* gone) { Forget(gone); });
  window->ShowAtPlacement();
  return window;
}

void WindowSet::Forget(QObject* window) {
  bool was_open = false;
  for (UnitWindow*& slot : open_) {
    // Compares addresses as QObject, because destroyed passes only a QObject*.
    if (slot != nullptr && static_cast<QObject*>(slot) == window) {
      slot = nullptr;
      was_open = true;
    }
  }
  // was_open keeps a call for a window the set never held, or already forgot, from emitting
  // lastWindowClosed.
  if (was_open && OpenCount() == 0) emit lastWindowClosed();
}

UnitWindow* WindowSet::Find(WindowId id) const {
  return open_[static_cast<std::size_t>(id)];
}

int WindowSet::OpenCount() const {
  int count = 0;
  for (UnitWindow* window : open_) count += window != nullptr ? 1 : 0;
  return count;
}

}  // namespace corvane
