// The windows and the price history: what a search shows is recorded, a failed write is told in
// one line and costs nothing shown, and a double click opens the added price-history window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/history_query.h"
#include "app/history_store.h"
#include "support/gui_test_support.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/search/search_window.h"
#include "ui/windows/picks/pick_cards.h"
#include "ui/windows/picks/picks_window.h"
#include "ui/windows/price_history/price_history_window.h"

namespace corvane {
namespace {

using testing_support::SiteDesktop;
using testing_support::WaitFor;

class PriceHistoryTest : public testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-ui-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    StartSite();
    ASSERT_NE(site_, nullptr);
    // After the sample site, which points the history at the demonstration's own file.
    desktop_.context.config.history.path = folder_ + "/h.sqlite3";
  }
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
    QSignalSpy shown(window, &SearchWindow::searchShown);
    window->Require<QPushButton>(band_units::kSearch)->click();
    return WaitFor([&] { return shown.count() == 1; }) ? window : nullptr;
  }
  std::vector<ProductHistory> Products() const {
    return QueryHistory(desktop_.context.config.history.path, "", std::nullopt,
                        std::chrono::system_clock::now())
        .products;
  }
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
    ASSERT_GT(shown, 0);
    shown_so_far += shown;
    ASSERT_TRUE(WaitFor([&] { return sightings() == shown_so_far; })) << sightings();
    EXPECT_EQ(Products().front().source, c.source);
  }
}

TEST_F(PriceHistoryTest, AFailedWriteIsOneLineAfterTheStatusAndTheRecordsStay) {
  std::ofstream(folder_ + "/plain") << "x";
  desktop_.context.config.history.path = folder_ + "/plain/h.sqlite3";
  SearchWindow* window = SearchIn(WindowId::kTaobao);
  ASSERT_NE(window, nullptr);
  auto* status = window->Require<QLabel>(band_units::kStatus);
  const QString count_line = status->text();
  // In Chinese, naming the file and what to do about it.
  ASSERT_TRUE(WaitFor([&] { return status->text().contains(QStringLiteral("价格没有记入历史")); }));
  EXPECT_TRUE(status->text().contains(QString::fromStdString(folder_ + "/plain/h.sqlite3")));
  EXPECT_TRUE(status->text().contains(QStringLiteral("设置窗口")));
  EXPECT_FALSE(status->text().contains(QStringLiteral("not saved")))
      << status->text().toStdString();
  EXPECT_TRUE(status->text().startsWith(count_line)) << status->text().toStdString();
  EXPECT_FALSE(status->text().contains('\n'));
  EXPECT_GT(window->findChild<ResultGrid*>()->RecordCount(), 0);
  EXPECT_TRUE(desktop_.messages.empty());
}

// Picks has no status line: it tells in a message box, and its cards stay.
TEST_F(PriceHistoryTest, PicksTellsAFailedWriteInAMessage) {
  std::ofstream(folder_ + "/plain") << "x";
  desktop_.context.config.history.path = folder_ + "/plain/h.sqlite3";
  auto* window = qobject_cast<PicksWindow*>(SearchIn(WindowId::kPicks));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !desktop_.messages.empty(); }));
  EXPECT_EQ(desktop_.messages.back().title, QStringLiteral("价格记录"));
  EXPECT_TRUE(desktop_.messages.back().body.contains(QStringLiteral("价格没有记入历史")));
  EXPECT_GT(window->cards().count(), 0);
}

TEST_F(PriceHistoryTest, ADoubleClickOnARowOpensItsPriceHistory) {
  SearchWindow* window = SearchIn(WindowId::kCoupon2);
  ASSERT_NE(window, nullptr);
  auto* grid = window->findChild<ResultGrid*>();
  const std::size_t shown = static_cast<std::size_t>(grid->RecordCount());
  ASSERT_TRUE(WaitFor([&] { return Products().size() == shown; }));
  QSignalSpy again(window, &SearchWindow::searchShown);
  window->Require<QPushButton>(band_units::kSearch)->click();
  ASSERT_TRUE(WaitFor([&] { return again.count() == 1 && Products().front().seen == 2; }));

  const QRect cell = grid->visualRect(grid->model()->index(0, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  PriceHistoryWindow* history = OpenHistoryWindow();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(WaitFor([&] { return history->history().has_value(); }));
  EXPECT_EQ(history->history()->seen, 2);
  EXPECT_EQ(history->history()->prices.size(), 2u);
  const QChart* chart = history->findChild<QChartView*>()->chart();
  ASSERT_EQ(chart->series().size(), 3);  // original price, price after coupon, the lowest's mark
  EXPECT_TRUE(history->Describe()["added"].toBool());
  EXPECT_NE(history->Describe()["title"].toString().indexOf(QStringLiteral("价格历史")), -1);

  // Wholly on the screen, and clear of the search band, which stays in view.
  EXPECT_TRUE(window->screen()->availableGeometry().contains(history->frameGeometry()))
      << history->frameGeometry().x() << "," << history->frameGeometry().y();
  const auto* band = window->Require<QWidget>(band_units::kBandFrame);
  EXPECT_FALSE(
      history->frameGeometry().intersects(QRect(band->mapToGlobal(QPoint(0, 0)), band->size())));
  // The price axis ticks on round figures: a step of 1, 2 or 5 times a power of ten.
  const auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
  ASSERT_NE(axis, nullptr);
  const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
  const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
              std::abs(mantissa - 5) < 1e-6)
      << step;
  EXPECT_NEAR(axis->min() / step, std::round(axis->min() / step), 1e-6) << axis->min();

  // Esc closes it.
  const QPointer<PriceHistoryWindow> open(history);
  QTest::keyClick(history, Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([&] { return open.isNull(); }));
}

TEST_F(PriceHistoryTest, ADoubleClickOnAPicksCardOpensItsPriceHistory) {
  auto* window = qobject_cast<PicksWindow*>(SearchIn(WindowId::kPicks));
  ASSERT_NE(window, nullptr);
  ASSERT_GT(window->cards().count(), 0);
  ASSERT_TRUE(WaitFor([&] { return !Products().empty(); }));
  QLabel* card = window->cards().ProductLabel(0);
  QTest::mouseDClick(card, Qt::LeftButton, {}, card->rect().center());
  PriceHistoryWindow* history = OpenHistoryWindow();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(WaitFor([&] { return history->history().has_value(); }));
  EXPECT_EQ(history->history()->seen, 1);
}

// Whether process `pid` has the file at `path` open (the links in /proc name files by their
// canonical path, so `path` is made canonical too).
bool HasOpen(pid_t pid, const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
    if (std::filesystem::read_symlink(fd.path(), error) == file) return true;
  }
  return false;
}

// Closing the last window while a price-history write waits for another program's lock ends the
// program at once: it does not sit out the write's own wait for the lock. The write is rolled
// back and the file stays sound.
TEST(PriceHistoryExitTest, ClosingEndsTheProgramWhileAWriteWaitsForTheLock) {
  using namespace std::chrono;
  SampleSite site;
  ASSERT_TRUE(site.Start());
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("corvane-hexit-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path history = folder / "h.sqlite3";
  const std::filesystem::path settings = folder / "corvane.ini";
  std::ofstream(settings) << "[hosts]\ntaobao_base = " << site.BaseUrl()
                          << "\ncoupon_root = " << site.BaseUrl()
                          << "\n[history]\npath = " << history.string() << "\n";
  ProductRecord record;
  record[Field::kName] = "cup";
  ASSERT_TRUE(
      AppendToHistory(history, {"taobao", "cup", "", 1}, {record}, system_clock::now()).written);
  // Another program in the middle of a long write.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(history.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  // The program closes its windows when the test writes a line to its standard input.
  int close_pipe[2];
  ASSERT_EQ(::pipe(close_pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(close_pipe[0], STDIN_FILENO);
    ::close(close_pipe[0]);
    ::close(close_pipe[1]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(CORVANE_DRIVER_PATH, CORVANE_DRIVER_PATH, "--config", settings.c_str(),
            "--exercise-window", "taobao", "--close-on-input", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(close_pipe[0]);
  // The events: the program's write opens the file (and waits for the lock); the windows are
  // told to close; the program ends.
  std::optional<steady_clock::time_point> waiting;
  int status = 0;
  pid_t ended = 0;
  const auto deadline = steady_clock::now() + 60s;  // against a program that never ends
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && steady_clock::now() < deadline) {
    if (!waiting && HasOpen(child, history)) {
      waiting = steady_clock::now();
      EXPECT_EQ(::write(close_pipe[1], "\n", 1), 1);
    }
    std::this_thread::sleep_for(5ms);
  }
  const auto end = steady_clock::now();
  ::close(close_pipe[1]);
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(ended, child) << "the program was still running long after its windows closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(waiting.has_value()) << "the program never opened the history file to write";
  // The write waits up to the busy timeout by itself; the program must not wait with it.
  EXPECT_LT(end - *waiting, milliseconds(kHistoryBusyMilliseconds));
  const std::vector<ProductHistory> products =
      QueryHistory(history, "", std::nullopt, system_clock::now()).products;
  ASSERT_EQ(products.size(), 1u);  // the interrupted write left nothing
  sqlite3* check = nullptr;
  ASSERT_EQ(sqlite3_open(history.c_str(), &check), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(check, "PRAGMA integrity_check", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
  sqlite3_finalize(statement);
  sqlite3_close(check);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvane
