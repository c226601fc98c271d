// The price-history window's added "关注" and target price box: they add, change and remove the
// product's watch, and a watched product's target is a line on the chart.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <filesystem>

#include "app/history_store.h"
#include "app/watch_list.h"
#include "support/gui_test_support.h"
#include "ui/windows/price_history/price_history_watch.h"
#include "ui/windows/price_history/price_history_window.h"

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
  PriceHistoryWindow& Open(const ProductRecord& record) {
    window_ = std::make_unique<PriceHistoryWindow>(path_, record);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy loaded(window_.get(), &PriceHistoryWindow::loaded);
    window_->show();
    EXPECT_TRUE(WaitFor([&] { return loaded.count() == 1; }));
    return *window_;
  }
  QPushButton* Button() const { return window_->findChild<QPushButton*>("按钮关注"); }
  QLineEdit* Box() const { return window_->findChild<QLineEdit*>("编辑框目标价"); }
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

TEST_F(PriceHistoryWatchTest, AProductWithoutAnIdCannotBeWatched) {
  Open(Cup("https://s.example/shop/cup"));
  EXPECT_FALSE(Button()->isEnabled());
  EXPECT_FALSE(Box()->isEnabled());
}

}  // namespace
}  // namespace corvane
