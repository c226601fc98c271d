// Opening, activating and closing the program's windows; the keys every window shares.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <utility>

#include "support/gui_test_support.h"
#include "ui/framework/unit_window.h"
#include "ui/program/window_registry.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/picks/picks_units.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/windows/welcome/welcome_units.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;
using testing_support::WaitFor;

// The events that reach a window's handlers from now on, in order.
QStringList* RecordEvents(UnitWindow* window) {
  auto* events = new QStringList;
  QObject::connect(window, &UnitWindow::eventHandled, window,
                   [events](const QString& event) { events->append(event); });
  QObject::connect(window, &QObject::destroyed, [events] { delete events; });
  return events;
}

TEST(WindowSet, StartsWithTheWelcomeWindowCentredAndAlone) {
  RecordingDesktop desktop;
  UnitWindow* welcome = desktop.Windows().Open(WindowId::kWelcome);
  ASSERT_NE(welcome, nullptr);
  EXPECT_EQ(desktop.Windows().OpenCount(), 1);
  EXPECT_TRUE(welcome->isVisible());
  EXPECT_FALSE(welcome->isMaximized());
  const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
  const QRect outer(welcome->pos(), QSize(410, 173));
  EXPECT_LE((outer.center() - centre).manhattanLength(), 2);
  EXPECT_EQ(welcome->windowTitle(), QStringLiteral(" Corvane V2.0"));
  EXPECT_FALSE(welcome->windowIcon().isNull());
  EXPECT_TRUE(desktop.messages.empty());  // no update server set: no check, nothing shown
}

TEST(WindowSet, CreatedThenSizeChangedRunBeforeTheFirstShow) {
  RecordingDesktop desktop;
  // Made hidden as the set makes it, then shown as the set shows it.
  const auto open = [&desktop](WindowId id) {
    std::unique_ptr<UnitWindow> window(EntryOf(id).make(id, PlanOf(id), desktop.Windows()));
    const QStringList* log = RecordEvents(window.get());
    window->ShowAtPlacement();
    return std::make_pair(std::move(window), log);
  };
  const auto [taobao, log] = open(WindowId::kTaobao);
  // Taking the work area before the first show is a change of size too.
  const qsizetype shown = log->indexOf("shown");
  ASSERT_GE(shown, 2);
  EXPECT_EQ(log->mid(0, 2), (QStringList{"created", "size changed"}));
  for (qsizetype i = 1; i < shown; ++i) EXPECT_EQ((*log)[i], "size changed");
  EXPECT_TRUE(taobao->isMaximized());
  // Windows that bind no size changed event see only created.
  const auto [welcome, welcome_log] = open(WindowId::kWelcome);
  EXPECT_EQ(welcome_log->mid(0, 2), (QStringList{"created", "shown"}));
}

TEST(WindowSet, OpeningAnOpenWindowBringsItBackInsteadOfACopy) {
  RecordingDesktop desktop;
  WindowSet& windows = desktop.Windows();
  UnitWindow* coupon = windows.Open(WindowId::kCoupon1);
  coupon->showMinimized();
  RecordingDesktop::Settle();
  EXPECT_EQ(windows.Open(WindowId::kCoupon1), coupon);
  EXPECT_FALSE(coupon->isMinimized());
  EXPECT_EQ(windows.OpenCount(), 1);
  // The navigation strip opens the window each button names, once.
  coupon->Require<QPushButton>(band_units::kToPicks)->click();
  coupon->Require<QPushButton>(band_units::kToPicks)->click();
  EXPECT_EQ(windows.OpenCount(), 2);
  EXPECT_NE(windows.Find(WindowId::kPicks), nullptr);
  coupon->Require<QPushButton>(band_units::kToCoupon1)
      ->click();  // its own window: stays the one copy
  EXPECT_EQ(windows.OpenCount(), 2);
}

TEST(WindowSet, EscClosesTheWindowFromAnyUnitAndTheLastCloseEndsTheProgram) {
  RecordingDesktop desktop;
  WindowSet& windows = desktop.Windows();
  QSignalSpy last(&windows, &WindowSet::lastWindowClosed);
  UnitWindow* taobao = windows.Open(WindowId::kTaobao);
  UnitWindow* picks = windows.Open(WindowId::kPicks);
  const QStringList* picks_events = RecordEvents(picks);
  // Esc with Shift held is not plain Esc.
  QTest::keyClick(taobao->Require<QLineEdit>(band_units::kKeyword), Qt::Key_Escape,
                  Qt::ShiftModifier);
  EXPECT_EQ(windows.Find(WindowId::kTaobao), taobao);
  QTest::keyClick(taobao->Require<QLineEdit>(band_units::kKeyword), Qt::Key_Escape);
  EXPECT_EQ(windows.Find(WindowId::kTaobao), nullptr);
  EXPECT_EQ(last.count(), 0);
  EXPECT_FALSE(picks_events->contains("about to be destroyed"));
  QTest::keyClick(picks->Require<QPushButton>(band_units::kPrevious), Qt::Key_Escape);
  EXPECT_EQ(last.count(), 1);
  EXPECT_EQ(windows.OpenCount(), 0);
  RecordingDesktop::Settle();
}

TEST(WindowSet, PicksWindowRaisesAboutToBeDestroyedWhenClosed) {
  RecordingDesktop desktop;
  UnitWindow* picks = desktop.Windows().Open(WindowId::kPicks);
  QStringList log;
  QObject::connect(picks, &UnitWindow::eventHandled, [&](const QString& event) { log << event; });
  QObject::connect(picks, &UnitWindow::closed, [&] { log << "closed"; });
  picks->close();
  EXPECT_EQ(log, (QStringList{"about to be destroyed", "closed"}));
}

// In the demo every title says so, also the busy title a search shows.
TEST(WindowSet, TheDemoIsMarkedInEveryTitle) {
  RecordingDesktop desktop;
  desktop.context.demo = true;
  const QString mark = QString::fromUtf8(kDemoTitleMark);
  for (WindowId id : {WindowId::kWelcome, WindowId::kTaobao, WindowId::kPicks}) {
    UnitWindow* window = desktop.Windows().Open(id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(window->plan().title) + mark);
    window->setWindowTitle(QStringLiteral(" 正在查询"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" 正在查询") + mark);
  }
}

TEST(WindowSet, EnterPressesNoButton) {
  RecordingDesktop desktop;
  UnitWindow* welcome = desktop.Windows().Open(WindowId::kWelcome);
  auto* enter = welcome->Require<QPushButton>(welcome_units::kEnter);
  QSignalSpy clicked(enter, &QPushButton::clicked);
  enter->setFocus();
  QTest::keyClick(enter, Qt::Key_Return);
  QTest::keyClick(enter, Qt::Key_Enter);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(desktop.Windows().Find(WindowId::kTaobao), nullptr);
  // Space presses the focused button, as keyboards do.
  QTest::keyClick(enter, Qt::Key_Space);
  EXPECT_EQ(clicked.count(), 1);
}

// Tab follows the focus chain; the chain visits the focusable units in layout order.
TEST(WindowSet, TabVisitsTheFocusableUnitsInLayoutOrder) {
  RecordingDesktop desktop;
  UnitWindow* picks = desktop.Windows().Open(WindowId::kPicks);
  QStringList visited;
  QWidget* at = picks->Require<QLineEdit>(band_units::kKeyword);
  while (visited.size() < 5) {
    at = at->nextInFocusChain();
    if ((at->focusPolicy() & Qt::TabFocus) && at->isVisible() && at->isEnabled()) {
      visited.append(at->objectName());
    }
  }
  EXPECT_EQ(visited, (QStringList{ToQString(band_units::kSearch), ToQString(picks_units::kCountBox),
                                  ToQString(band_units::kPrevious), ToQString(band_units::kNext),
                                  ToQString(band_units::kToCoupon1)}));
}

TEST(WindowSet, RestoringAMaximizedWindowGivesItsStoredSizeAt50By50) {
  RecordingDesktop desktop;
  UnitWindow* taobao = desktop.Windows().Open(WindowId::kTaobao);
  ASSERT_TRUE(taobao->isMaximized());
  taobao->showNormal();
  ASSERT_TRUE(WaitFor([&] { return taobao->pos() == QPoint(50, 50); }));
  EXPECT_EQ(taobao->size(), taobao->StoredClientSize());
  // Every later change of size raises size changed; the grid follows the window.
  const QStringList* events = RecordEvents(taobao);
  taobao->resize(taobao->StoredClientSize() + QSize(100, 50));
  EXPECT_EQ(events->count("size changed"), 1);
  // The 50 pixels more, and as much again of the free band under the status line.
  EXPECT_EQ(taobao->Require<QWidget>(taobao_units::kGrid)->size(), QSize(994, 588));
  EXPECT_EQ(taobao->Require<QWidget>(band_units::kStripFrame)->x(), 996);
}

TEST(WindowSet, EnterButtonOpensTheSearchWindowAndClosesTheWelcomeWindow) {
  RecordingDesktop desktop;
  WindowSet& windows = desktop.Windows();
  QSignalSpy last(&windows, &WindowSet::lastWindowClosed);
  UnitWindow* welcome = windows.Open(WindowId::kWelcome);
  welcome->Require<QPushButton>(welcome_units::kEnter)->click();
  EXPECT_NE(windows.Find(WindowId::kTaobao), nullptr);
  EXPECT_EQ(windows.Find(WindowId::kWelcome), nullptr);
  EXPECT_EQ(last.count(), 0);
}

}  // namespace
}  // namespace corvane
