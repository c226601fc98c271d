// The search windows against a misbehaving site: every fault ends within the configured
// timeouts, puts back the window's own title, says in words what happened, and leaves the window
// able to search again. Pictures that are no picture or declare a huge size leave their cells
// empty.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <optional>
#include <string>

#include "app/demo_site.h"
#include "gui_test_support.h"
#include "results/result_grid.h"
#include "ui/coupon_window.h"
#include "ui/picture_loader.h"
#include "ui/taobao_window.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;
using testing_support::WaitFor;

// The short limits the faults run into.
constexpr long kTotalTimeoutMs = 2'000;
constexpr std::size_t kBodyCap = 2u << 20;

struct WindowCase {
  const char* name;
  WindowId id;
};

const WindowCase kWindows[] = {
    {"Taobao", WindowId::kTaobao},
    {"Coupon1", WindowId::kCoupon1},
    {"Coupon2", WindowId::kCoupon2},
};

struct FaultCase {
  const char* name;
  Misbehaviour fault;  // kNone: nothing listens on the site's port
  const char* words;   // what the status line says; empty: any answer, records or words
};

const FaultCase kFaults[] = {
    {"NeverAnswers", Misbehaviour::kNeverAnswers, "连接网站超时，请稍后重试"},
    {"Drips", Misbehaviour::kSlowDrip, "连接网站超时，请稍后重试"},
    {"CutOff", Misbehaviour::kCutOff, "网络传输中断，请重试"},
    {"Oversized", Misbehaviour::kOversized, "网站返回的网页太大，已放弃"},
    {"RedirectLoop", Misbehaviour::kRedirectLoop, "网页跳转次数太多，已放弃"},
    {"RedirectToFile", Misbehaviour::kRedirectToFile, "网址无效，请检查设置中的网站地址"},
    {"WrongCharset", Misbehaviour::kWrongCharset, ""},
    {"MissingCharset", Misbehaviour::kMissingCharset, ""},
    {"NotFound", Misbehaviour::kNotFound, "网站返回错误 404"},
    {"ServerError", Misbehaviour::kServerError, "网站返回错误 500"},
    {"Refused", Misbehaviour::kNone, "无法连接到网站，请检查网络"},
};

// A search window of the given kind over the sample site, with short timeouts and a small cap.
class HostileSiteFixture {
 public:
  explicit HostileSiteFixture(WindowId id) {
    FetchOptions& fetch = desktop_.context.config.fetch;
    fetch.connect_timeout_ms = 1'000;
    fetch.total_timeout_ms = kTotalTimeoutMs;
    fetch.max_body_bytes = kBodyCap;
    site_ = StartDemoSite(desktop_.context.config);
    pictures_ = std::make_unique<PictureLoader>(desktop_.context.config.fetch);
    desktop_.context.pictures = pictures_.get();
    window_ = desktop_.Windows().Open(id);
    title_ = window_ ? window_->windowTitle() : QString();
  }
  ~HostileSiteFixture() {
    desktop_.windows.reset();
    RecordingDesktop::Settle();
  }

  bool ready() const { return site_ != nullptr && window_ != nullptr; }
  SampleSite& site() { return *site_; }
  QWidget* window() { return window_; }
  const QString& title() const { return title_; }
  std::vector<testing_support::ShownMessage>& messages() { return desktop_.messages; }

  ResultGrid* grid() const {
    if (auto* taobao = qobject_cast<TaobaoWindow*>(window_)) return taobao->grid();
    return qobject_cast<CouponWindow*>(window_)->grid();
  }
  bool busy() const {
    if (auto* taobao = qobject_cast<TaobaoWindow*>(window_)) return taobao->busy();
    return qobject_cast<CouponWindow*>(window_)->busy();
  }
  QString Status() const { return window_->findChild<QLabel*>(QStringLiteral("标签状态"))->text(); }
  // Clicks 按钮搜索; the time until the window was idle again, or nullopt after 20 s.
  std::optional<std::chrono::milliseconds> Search() {
    const auto start = std::chrono::steady_clock::now();
    window_->findChild<QPushButton*>(QStringLiteral("按钮搜索"))->click();
    if (!WaitFor([this] { return !busy(); })) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  }
  // Leaves nothing listening on the site's port.
  void CloseSite() { site_->Stop(); }

 private:
  RecordingDesktop desktop_;
  std::unique_ptr<SampleSite> site_;
  std::unique_ptr<PictureLoader> pictures_;
  QWidget* window_ = nullptr;
  QString title_;
};

class HostileSiteTest : public testing::TestWithParam<std::tuple<WindowCase, FaultCase>> {};

TEST_P(HostileSiteTest, EndsInTimeSaysWhatHappenedAndStaysUsable) {
  const auto& [window_case, fault] = GetParam();
  HostileSiteFixture f(window_case.id);
  ASSERT_TRUE(f.ready());
  if (fault.fault == Misbehaviour::kNone) {
    f.CloseSite();
  } else {
    f.site().SetMisbehaviour(fault.fault);
  }
  const auto took = f.Search();
  ASSERT_TRUE(took.has_value()) << "still busy";
  // The total timeout, and room for a loaded machine.
  EXPECT_LT(took->count(), kTotalTimeoutMs + 5'000);
  EXPECT_EQ(f.window()->windowTitle(), f.title());
  const QString status = f.Status();
  if (*fault.words != '\0') {
    EXPECT_TRUE(status.contains(QString::fromUtf8(fault.words))) << status.toStdString();
    EXPECT_EQ(f.grid()->RecordCount(), 0);
  } else {
    EXPECT_FALSE(status.isEmpty());
  }
  EXPECT_TRUE(f.messages().empty());

  if (fault.fault == Misbehaviour::kNone) return;  // the site does not come back
  // The same window searches normally once the site behaves.
  f.site().SetMisbehaviour(Misbehaviour::kNone);
  ASSERT_TRUE(f.Search().has_value());
  EXPECT_EQ(f.window()->windowTitle(), f.title());
  EXPECT_GT(f.grid()->RecordCount(), 0) << f.Status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileSiteTest,
                         testing::Combine(testing::ValuesIn(kWindows), testing::ValuesIn(kFaults)),
                         [](const testing::TestParamInfo<HostileSiteTest::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

class HostilePictureTest : public testing::TestWithParam<FaultCase> {};

TEST_P(HostilePictureTest, LeaveTheirCellsEmptyAndTheWindowUsable) {
  HostileSiteFixture f(WindowId::kTaobao);
  ASSERT_TRUE(f.ready());
  f.site().SetMisbehaviour(GetParam().fault);
  ASSERT_TRUE(f.Search().has_value());
  ResultGrid* grid = f.grid();
  ASSERT_GT(grid->RecordCount(), 0);
  // Every picture has been asked for, and its answer had time to arrive.
  const int rows = grid->RecordCount();
  ASSERT_TRUE(WaitFor([&] {
    int asked = 0;
    for (const std::string& target : f.site().RequestLog()) asked += target.starts_with("/img/");
    return asked >= rows;
  }));
  QTest::qWait(1'000);
  for (int row = 1; row <= rows; ++row) EXPECT_FALSE(grid->HasCellPicture(row, 0)) << row;
  EXPECT_EQ(f.window()->windowTitle(), f.title());
  EXPECT_TRUE(f.messages().empty());

  f.site().SetMisbehaviour(Misbehaviour::kNone);
  ASSERT_TRUE(f.Search().has_value());
  EXPECT_GT(grid->RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictureTest,
                         testing::Values(FaultCase{"NotAPicture", Misbehaviour::kNotAPicture, ""},
                                         FaultCase{"Bomb", Misbehaviour::kPictureBomb, ""}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane
