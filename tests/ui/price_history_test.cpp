// The windows and the price history: what a search shows is recorded, a failed write is told in
// one line and costs nothing shown, and a double click opens the added price-history window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/history_query.h"
#include "support/gui_test_support.h"
#include "ui/grid/result_grid.h"
#include "ui/pick_cards.h"
#include "ui/picks_window.h"
#include "ui/price_history_window.h"
#include "ui/search_band_units.h"
#include "ui/search_window.h"

namespace corvane {
namespace {

using testing_support::SiteDesktop;
using testing_support::WaitFor;

// Fixture for the history tests. The history path is pointed into a fresh temporary folder before
// StartSite runs, and each test needs site_ to be non-null afterwards.
class PriceHistoryTest : public testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place with a unique name, so pattern must be a
    // writable string. folder_ takes the result only after the call has succeeded.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-ui-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    desktop_.context.config.history.path = folder_ + "/h.sqlite3";
    StartSite();
    ASSERT_NE(site_, nullptr);
  }
  // A double click leaves its PriceHistoryWindow open as a top-level widget. Deleting these here
  // stops OpenHistoryWindow in the next test from finding a window left over from this one. The
  // folder is then removed through the error_code overload, so a removal failure does not throw.
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<PriceHistoryWindow*>(widget) != nullptr) delete widget;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Opens window `id`, clicks its search button and waits for the answer on the window.
  SearchWindow* SearchIn(WindowId id) {
    auto* window = qobject_cast<SearchWindow*>(OpenWithPictures(id));
    if (window == nullptr) return nullptr;
    // The spy is made before the click, so an emission of searchShown during the click itself is
    // still counted. The result is nullptr when the window is not a SearchWindow or the signal
    // does not arrive within WaitFor's wait.
    QSignalSpy shown(window, &SearchWindow::searchShown);
    window->Unit<QPushButton>(band_units::kSearch)->click();
    return WaitFor([&] { return shown.count() == 1; }) ? window : nullptr;
  }
  std::vector<ProductHistory> Products() const {
    // Reads the whole history file back as of now. The tests expect front() to be a product of the
    // most recent search.
    return QueryHistory(desktop_.context.config.history.path, "", std::nullopt,
                        std::chrono::system_clock::now())
        .products;
  }
  // Polls the top-level widgets until a visible PriceHistoryWindow turns up. If several are
  // visible, the last one in the list wins. The result is nullptr if WaitFor gives up.
  static PriceHistoryWindow* OpenHistoryWindow() {
    PriceHistoryWindow* found = nullptr;
    WaitFor([&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<PriceHistoryWindow*>(widget); window && window->isVisible())
          found = window;
      }
      return found != nullptr;
    });
    return found;
  }

  std::string folder_;
};

TEST_F(PriceHistoryTest, EverySearchWindowRecordsWhatItShows) {
  struct Case {
    WindowId id;
    const char* source;
  };
  // The cases share one history file and run in order, so the expected total accumulates. For
  // example, if the windows show 20, 15 and 15 rows, the sightings must reach 20, then 35, then
  // 50.
  const Case cases[] = {{WindowId::kTaobao, "taobao"},
                        {WindowId::kCoupon1, "keyword"},
                        {WindowId::kCoupon2, "listing"}};
  // The coupon sources list products of the product search too: a product seen by two windows is
  // one product seen twice, so the sightings are counted.
  const auto sightings = [this] {
    int seen = 0;
    for (const ProductHistory& product : Products()) seen += product.seen;
    return seen;
  };
  int shown_so_far = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    SearchWindow* window = SearchIn(c.id);
    ASSERT_NE(window, nullptr);
    const int shown = window->findChild<ResultGrid*>()->RecordCount();
    // An empty grid would make the sighting comparison prove nothing.
    ASSERT_GT(shown, 0);
    shown_so_far += shown;
    // This polls because the history write can finish after searchShown has been emitted.
    ASSERT_TRUE(WaitFor([&] { return sightings() == shown_so_far; })) << sightings();
    EXPECT_EQ(Products().front().source, c.source);
  }
}

TEST_F(PriceHistoryTest, AFailedWriteIsOneLineAfterTheStatusAndTheRecordsStay) {
  // A regular file named plain makes plain/h.sqlite3 impossible to create, so the history write
  // fails while the search itself succeeds.
  std::ofstream(folder_ + "/plain") << "x";
  desktop_.context.config.history.path = folder_ + "/plain/h.sqlite3";
  SearchWindow* window = SearchIn(WindowId::kTaobao);
  ASSERT_NE(window, nullptr);
  auto* status = window->Unit<QLabel>(band_units::kStatus);
  // Read straight after searchShown, before the failure text is appended. The later text must
  // start with this count line and stay on one line.
  const QString count_line = status->text();
  ASSERT_TRUE(WaitFor([&] { return status->text().contains(QStringLiteral("price history")); }));
  EXPECT_TRUE(status->text().startsWith(count_line)) << status->text().toStdString();
  EXPECT_FALSE(status->text().contains('\n'));
  EXPECT_GT(window->findChild<ResultGrid*>()->RecordCount(), 0);
  // A search window reports the failure only in its status line and raises no message box.
  EXPECT_TRUE(desktop_.messages.empty());
}

// Picks has no status line: it tells in a message box, and its cards stay.
TEST_F(PriceHistoryTest, PicksTellsAFailedWriteInAMessage) {
  // Same blocked path as in the status-line test, so the Picks window's write fails as well.
  std::ofstream(folder_ + "/plain") << "x";
  desktop_.context.config.history.path = folder_ + "/plain/h.sqlite3";
  auto* window = qobject_cast<PicksWindow*>(SearchIn(WindowId::kPicks));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !desktop_.messages.empty(); }));
  EXPECT_EQ(desktop_.messages.back().title, QStringLiteral("价格记录"));
  EXPECT_TRUE(desktop_.messages.back().body.contains(QStringLiteral("price history")));
  // The failed write must not remove the cards already shown.
  EXPECT_GT(window->cards().count(), 0);
}

TEST_F(PriceHistoryTest, ADoubleClickOnARowOpensItsPriceHistory) {
  // Coupon2 is searched twice. The first wait makes sure the history holds one product per grid
  // row before the second search starts.
  SearchWindow* window = SearchIn(WindowId::kCoupon2);
  ASSERT_NE(window, nullptr);
  auto* grid = window->findChild<ResultGrid*>();
  const std::size_t shown = static_cast<std::size_t>(grid->RecordCount());
  ASSERT_TRUE(WaitFor([&] { return Products().size() == shown; }));
  QSignalSpy again(window, &SearchWindow::searchShown);
  window->Unit<QPushButton>(band_units::kSearch)->click();
  // After the second search the first product must be counted as seen twice. The row opened below
  // is expected to show two sightings and two prices too.
  ASSERT_TRUE(WaitFor([&] { return again.count() == 1 && Products().front().seen == 2; }));

  const QRect cell = grid->visualRect(grid->model()->index(1, 1));
  // The single click comes before the double click on the same cell, a row below the top one, and
  // the double click opens that row's price history.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  PriceHistoryWindow* history = OpenHistoryWindow();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(WaitFor([&] { return history->history().has_value(); }));
  EXPECT_EQ(history->history()->seen, 2);
  EXPECT_EQ(history->history()->prices.size(), 2u);
  const QChart* chart = history->findChild<QChartView*>()->chart();
  ASSERT_EQ(chart->series().size(), 3);  // original price, price after coupon, the lowest's mark
  // Describe() must report the window as added and carry the expected title text.
  EXPECT_TRUE(history->Describe()["added"].toBool());
  EXPECT_NE(history->Describe()["title"].toString().indexOf(QStringLiteral("价格历史")), -1);
}

TEST_F(PriceHistoryTest, ADoubleClickOnAPicksCardOpensItsPriceHistory) {
  auto* window = qobject_cast<PicksWindow*>(SearchIn(WindowId::kPicks));
  ASSERT_NE(window, nullptr);
  ASSERT_GT(window->cards().count(), 0);
  // One search only, so the opened card's product has seen == 1. The test waits for the history to
  // hold a product before clicking, so the window has a record to load.
  ASSERT_TRUE(WaitFor([&] { return !Products().empty(); }));
  QLabel* card = window->cards().ProductLabel(0);
  QTest::mouseDClick(card, Qt::LeftButton, {}, card->rect().center());
  PriceHistoryWindow* history = OpenHistoryWindow();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(WaitFor([&] { return history->history().has_value(); }));
  EXPECT_EQ(history->history()->seen, 1);
}

}  // namespace
}  // namespace corvane
