// The price-history window's added "关注" and target price box: they add, change and remove the
// product's watch, and a watched product's target is a line on the chart.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/history_store.h"
#include "app/watch_list.h"
#include "support/gui_test_support.h"
#include "ui/windows/price_history/price_history_watch.h"
#include "ui/windows/price_history/price_history_window.h"
#include "ui/windows/price_history/watch_schedule.h"

namespace corvane {
namespace {

using testing_support::WaitFor;

ProductRecord Cup(const std::string& address) {
  ProductRecord record;
  record[Field::kName] = "蓝色杯子";
  record[Field::kOriginalPrice] = "20.00";
  record[Field::kPriceAfterCoupon] = "15.00";
  record[Field::kOriginalUrl] = address;
  return record;
}

class PriceHistoryWatchTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-ui-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/h.sqlite3";
    const auto now = std::chrono::system_clock::now();
    for (const auto when : {now - std::chrono::hours(30), now}) {
      ASSERT_TRUE(
          AppendToHistory(path_, {"taobao", "杯子", "sale-desc", 1}, {Cup(kCupUrl)}, when).written);
    }
  }
  void TearDown() override {
    window_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A window for `record`, shown, once its history and watch state are read.
  PriceHistoryWindow& Open(const ProductRecord& record, WatchSchedule* schedule = nullptr) {
    window_ = std::make_unique<PriceHistoryWindow>(path_, record, schedule);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy loaded(window_.get(), &PriceHistoryWindow::loaded);
    window_->show();
    EXPECT_TRUE(WaitFor([&] { return loaded.count() == 1; }));
    return *window_;
  }
  QPushButton* Button() const { return window_->findChild<QPushButton*>("按钮关注"); }
  QLineEdit* Box() const { return window_->findChild<QLineEdit*>("编辑框目标价"); }
  QString Note() const { return window_->findChild<QLabel*>("标签关注")->text(); }
  // A program at `name` in the test's folder that logs its arguments to `name`.log, a line a run,
  // then runs `then` (shell).
  std::string Program(const std::string& name, const std::string& then = "") const {
    const std::string program = folder_ + "/" + name;
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> " << program << ".log\n" << then << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }
  std::string Log(const std::string& name) const {
    std::ifstream file(folder_ + "/" + name + ".log");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  // The name of the target line on the chart; empty when there is none.
  QString TargetLine() const {
    for (QAbstractSeries* series : window_->findChild<QChartView*>()->chart()->series()) {
      if (series->name().startsWith("目标价")) return series->name();
    }
    return {};
  }
  std::optional<WatchEntry> Watched() const {
    for (const WatchEntry& entry : ReadWatchList(path_).entries) {
      if (entry.id == "11") return entry;
    }
    return std::nullopt;
  }

  static constexpr const char* kCupUrl = "https://s.example/item?id=11&ns=1";
  std::string folder_;
  std::string path_;
  std::unique_ptr<PriceHistoryWindow> window_;
};

TEST_F(PriceHistoryWatchTest, TheUnitsAreAddedAndDescribed) {
  Open(Cup(kCupUrl));
  const QJsonArray units = window_->Describe()["units"].toArray();
  QStringList names;
  for (const auto& value : units) {
    const QJsonObject unit = value.toObject();
    names << unit["name"].toString();
    EXPECT_TRUE(unit["added"].toBool()) << unit["name"].toString().toStdString();
  }
  EXPECT_TRUE(names.contains("按钮关注"));
  EXPECT_TRUE(names.contains("编辑框目标价"));
  ASSERT_NE(Button(), nullptr);
  EXPECT_EQ(Button()->text(), "关注");
  EXPECT_TRUE(WaitFor([&] { return Button()->isEnabled(); }));
  EXPECT_FALSE(Button()->isChecked());
}

TEST_F(PriceHistoryWatchTest, WatchingSetsTheTargetLineAndUnwatchingRemovesIt) {
  Open(Cup(kCupUrl));
  ASSERT_TRUE(WaitFor([&] { return Button()->isEnabled(); }));
  EXPECT_EQ(TargetLine(), "");

  // A target that is no figure is refused; nothing is watched.
  Box()->setText("cheap");
  Button()->click();
  EXPECT_FALSE(Button()->isChecked());
  EXPECT_NE(window_->findChild<QLabel*>("标签关注")->text().indexOf("目标价须是数字"), -1);
  EXPECT_FALSE(Watched());

  Box()->setText("12.5");
  Button()->click();
  ASSERT_TRUE(WaitFor([&] { return TargetLine() == "目标价 12.50"; }));
  EXPECT_TRUE(Button()->isChecked());
  ASSERT_TRUE(Watched());
  EXPECT_EQ(Watched()->target, "12.5");
  // The price axis reaches down to the target.
  auto* prices = qobject_cast<QValueAxis*>(
      window_->findChild<QChartView*>()->chart()->axes(Qt::Vertical).front());
  EXPECT_LE(prices->min(), 12.5);

  // A new target for the watched product moves the line.
  Box()->setText("14");
  Box()->setModified(true);
  emit Box()->editingFinished();
  ASSERT_TRUE(WaitFor([&] { return TargetLine() == "目标价 14.00"; }));
  EXPECT_EQ(Watched()->target, "14");

  Button()->click();
  ASSERT_TRUE(WaitFor([&] { return !Watched() && TargetLine().isEmpty(); }));
  EXPECT_FALSE(Button()->isChecked());

  // A product watched already opens watched, its line drawn.
  ASSERT_TRUE(AddWatch(path_, "11", "13", std::chrono::system_clock::now()).entry);
  Open(Cup(kCupUrl));
  EXPECT_TRUE(WaitFor([&] { return Button()->isChecked() && TargetLine() == "目标价 13.00"; }));
  EXPECT_EQ(Box()->text(), "13");
}

// The window says only what will happen: how often the running program checks, whether the timer
// checks once it is closed, with the button that turns it on where it is off; and the button says
// whether the product is watched.
TEST_F(PriceHistoryWatchTest, TheNoteSaysWhatChecksTheWatch) {
  // A timer that is off until enabled.
  const std::string enabled = folder_ + "/enabled";
  const std::string systemctl =
      Program("systemctl", "case \"$*\" in *is-enabled*) if [ -f " + enabled +
                               " ]; then echo enabled; else echo disabled; exit 1; fi;; "
                               "*enable*) touch " +
                               enabled + ";; esac");
  WatchScheduleOptions options{QString::fromStdString(Program("check")), {"--config", "c.ini"}};
  options.systemctl = QString::fromStdString(systemctl);
  WatchSchedule schedule(options);
  QSignalSpy changed(&schedule, &WatchSchedule::changed);
  schedule.Start();
  ASSERT_TRUE(WaitFor([&] { return changed.count() == 1; }));
  EXPECT_EQ(schedule.timer(), WatchSchedule::Timer::kDisabled);

  Open(Cup(kCupUrl), &schedule);
  ASSERT_TRUE(WaitFor([&] { return Button()->isEnabled(); }));
  auto* turn_on = window_->findChild<QPushButton*>("按钮开启定时检查");
  ASSERT_NE(turn_on, nullptr);
  EXPECT_FALSE(turn_on->isVisible());
  Box()->setText("12.5");
  Button()->click();
  ASSERT_TRUE(WaitFor([&] { return Button()->text() == "已关注"; }));
  EXPECT_TRUE(Button()->isChecked());
  EXPECT_TRUE(Note().contains("到手价不高于目标价时通知")) << Note().toStdString();
  EXPECT_TRUE(Note().contains("程序运行时每 30 分钟检查一次")) << Note().toStdString();
  EXPECT_TRUE(Note().contains("定时检查未开启，程序关闭后不再检查")) << Note().toStdString();
  EXPECT_TRUE(turn_on->isVisible());

  turn_on->click();
  ASSERT_TRUE(WaitFor([&] { return schedule.timer() == WatchSchedule::Timer::kEnabled; }));
  EXPECT_NE(Log("systemctl").find("--user enable --now corvane-watch.timer"), std::string::npos)
      << Log("systemctl");
  EXPECT_TRUE(Note().contains("定时检查每天 9 点和 21 点")) << Note().toStdString();
  EXPECT_FALSE(turn_on->isVisible());

  // A second click takes the watch off, and says so.
  Button()->click();
  ASSERT_TRUE(WaitFor([&] { return Button()->text() == "关注"; }));
  EXPECT_FALSE(Button()->isChecked());
  EXPECT_EQ(Note(), "已取消关注");
  EXPECT_FALSE(Watched());

  // The demonstration's watches: no timer checks them, and the note says so.
  WatchScheduleOptions demo_options{QString::fromStdString(Program("check")), {"--demo"}, true};
  demo_options.systemctl = QString::fromStdString(systemctl);
  WatchSchedule demo(demo_options);
  Open(Cup(kCupUrl), &demo);
  ASSERT_TRUE(WaitFor([&] { return Button()->isEnabled(); }));
  Button()->click();
  ASSERT_TRUE(WaitFor([&] { return Button()->text() == "已关注"; }));
  EXPECT_TRUE(Note().contains("演示中的关注只在程序运行时检查")) << Note().toStdString();
  EXPECT_FALSE(window_->findChild<QPushButton*>("按钮开启定时检查")->isVisible());
}

// While the program runs it checks its watches itself: corvane-cli watch check --notify with its
// settings (and --demo for the demonstration's), at start and then at every interval.
TEST_F(PriceHistoryWatchTest, TheRunningProgramChecksItsWatches) {
  WatchScheduleOptions options{
      QString::fromStdString(Program("check", "exit 3")), {"--config", "c.ini", "--demo"}, true};
  options.every = std::chrono::milliseconds(50);
  WatchSchedule schedule(options);
  QSignalSpy checked(&schedule, &WatchSchedule::checked);
  schedule.Start();
  ASSERT_TRUE(WaitFor([&] { return checked.count() >= 2; }));
  EXPECT_EQ(checked.front().front().toInt(), 3);
  const std::string log = Log("check");
  EXPECT_EQ(log.substr(0, log.find('\n')), "--config c.ini --demo watch check --notify");
}

// The chart draws what was seen: the price after coupon only where a coupon was known, so a
// coupon seen once is one point, not a price that rose to the price without it.
TEST_F(PriceHistoryWatchTest, ThePriceAfterCouponIsDrawnOnlyWhereACouponWasKnown) {
  ProductRecord bare = Cup(kCupUrl);
  bare[Field::kPriceAfterCoupon].clear();
  ASSERT_TRUE(AppendToHistory(path_, {"taobao", "杯子", "sale-desc", 1}, {bare},
                              std::chrono::system_clock::now() + std::chrono::seconds(1))
                  .written);
  Open(Cup(kCupUrl));
  std::map<QString, QList<QPointF>> lines;
  for (QAbstractSeries* series : window_->findChild<QChartView*>()->chart()->series()) {
    if (auto* line = qobject_cast<QLineSeries*>(series)) lines[line->name()] = line->points();
  }
  ASSERT_EQ(lines["券后价"].size(), 2);  // the two sightings with a coupon
  for (const QPointF& point : lines["券后价"]) EXPECT_EQ(point.y(), 15.0);
  EXPECT_EQ(lines["原价"].size(), 3);
  const QString summary = window_->findChild<QLabel*>("标签价格摘要")->text();
  EXPECT_TRUE(summary.contains("最近 原价 20.00")) << summary.toStdString();
}

// A product the history does not hold (the history was off when it was searched): the note says
// in Chinese what to do, and a window of the usual width keeps its width.
TEST_F(PriceHistoryWatchTest, WatchingAProductTheHistoryLacksSaysWhatToDo) {
  PriceHistoryWindow& window = Open(Cup("https://s.example/item?id=99"));
  window.resize(900, window.height());
  const int width = window.width();
  // The button waits for the watch list to be read; then the click's own reading.
  ASSERT_TRUE(WaitFor([this] { return Button()->isEnabled(); }));
  Button()->click();
  ASSERT_FALSE(Button()->isEnabled());
  ASSERT_TRUE(WaitFor([this] { return Button()->isEnabled(); }));
  EXPECT_FALSE(Button()->isChecked());
  EXPECT_EQ(Note(),
            WatchProblemWords("product 99 is not in the price history: search for it first"));
  EXPECT_TRUE(Note().contains(QStringLiteral("再搜索一次")));
  EXPECT_FALSE(Note().contains(QStringLiteral("search"))) << Note().toStdString();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.width(), width);
}

// A history file that cannot be read is named, in Chinese, with what to do.
TEST_F(PriceHistoryWatchTest, AnUnreadableHistoryIsNamedInChinese) {
  path_ = folder_ + "/notes.txt";
  std::ofstream(path_) << "my notes, not a price history\n";
  Open(Cup(kCupUrl));
  const QString summary = window_->findChild<QLabel*>("标签价格摘要")->text();
  EXPECT_TRUE(summary.startsWith(QStringLiteral("无法读取价格记录：价格历史文件 ") +
                                 QString::fromStdString(path_)))
      << summary.toStdString();
  EXPECT_FALSE(summary.contains(QStringLiteral("cannot"))) << summary.toStdString();
}

TEST_F(PriceHistoryWatchTest, AProductWithoutAnIdCannotBeWatched) {
  Open(Cup("https://s.example/shop/cup"));
  EXPECT_FALSE(Button()->isEnabled());
  EXPECT_FALSE(Box()->isEnabled());
}

}  // namespace
}  // namespace corvane
