// The search windows and the Welcome window's update check against a misbehaving site: every
// fault ends within the configured timeouts, puts back the window's own title, says in words what
// happened, and leaves the window able to work again; a failed update archive leaves nothing on
// disk. Pictures that are no picture or declare a huge size leave their cells empty.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "support/in_process_demo.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_window.h"
#include "ui/windows/picks/pick_cards.h"
#include "ui/windows/picks/picks_units.h"
#include "ui/windows/picks/picks_window.h"
#include "ui/windows/taobao/taobao_window.h"
#include "ui/windows/welcome/welcome_units.h"
#include "ui/windows/welcome/welcome_window.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;
using testing_support::SiteDesktop;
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
    {"Picks", WindowId::kPicks},
};

struct FaultCase {
  const char* name;
  Misbehaviour fault;  // kNone: nothing listens on the site's port
  const char* words;   // what the window says; empty: any answer, records or words
};

const FaultCase kFaults[] = {
    {"NeverAnswers", Misbehaviour::kNeverAnswers, "连接网站超时，请稍后重试"},
    {"Drips", Misbehaviour::kSlowDrip, "连接网站超时，请稍后重试"},
    {"CutOff", Misbehaviour::kCutOff, "网络传输中断，请重试"},
    {"Oversized", Misbehaviour::kOversized, "网站返回的网页太大，已放弃"},
    {"RedirectLoop", Misbehaviour::kRedirectLoop, "网页跳转次数太多，已放弃"},
    {"RedirectToFile", Misbehaviour::kRedirectToFile, "网站把请求转到了非网页地址，已拒绝"},
    {"WrongCharset", Misbehaviour::kWrongCharset, ""},
    {"MissingCharset", Misbehaviour::kMissingCharset, ""},
    {"NotFound", Misbehaviour::kNotFound, "网站返回错误 404"},
    {"ServerError", Misbehaviour::kServerError, "网站返回错误 500"},
    {"Refused", Misbehaviour::kNone, "无法连接到网站，请检查网络"},
};

// A search window of the given kind over the sample site, with short timeouts and a small cap.
class HostileSiteFixture : private SiteDesktop {
 public:
  explicit HostileSiteFixture(WindowId id) {
    FetchOptions& fetch = desktop_.context.config.fetch;
    fetch.connect_timeout_ms = 1'000;
    fetch.total_timeout_ms = kTotalTimeoutMs;
    fetch.max_body_bytes = kBodyCap;
    StartSite();
    if (site_ != nullptr) site_address_ = QString::fromStdString(site_->BaseUrl());
    window_ = OpenWithPictures(id);
    title_ = window_ ? window_->windowTitle() : QString();
    pictures_failed_ = std::make_unique<QSignalSpy>(pictures_.get(), &PictureLoader::pictureFailed);
  }

  bool ready() const { return site_ != nullptr && window_ != nullptr; }
  SampleSite& site() { return *site_; }
  // The site's address, as the windows name it ("https://127.0.0.1:port").
  const QString& Site() const { return site_address_; }
  QWidget* window() { return window_; }
  const QString& title() const { return title_; }
  std::vector<testing_support::ShownMessage>& messages() { return desktop_.messages; }

  ResultGrid* grid() const {
    if (auto* taobao = qobject_cast<TaobaoWindow*>(window_)) return taobao->grid();
    return qobject_cast<CouponWindow*>(window_)->grid();
  }
  PicksWindow* picks() const { return qobject_cast<PicksWindow*>(window_); }
  bool busy() const {
    if (auto* taobao = qobject_cast<TaobaoWindow*>(window_)) return taobao->busy();
    if (picks() != nullptr) return picks()->busy();
    return qobject_cast<CouponWindow*>(window_)->busy();
  }
  int Records() const {
    return picks() != nullptr ? picks()->cards().count() : grid()->RecordCount();
  }
  // What the window says after a search: the status line; Picks, which has none, its count line
  // and its message boxes.
  QString Said() const {
    if (picks() == nullptr)
      return window_->findChild<QLabel*>(ToQString(band_units::kStatus))->text();
    return window_->findChild<QLabel*>(ToQString(picks_units::kCountLine))->text() + '\n' +
           desktop_.Bodies().join('\n');
  }
  // Clicks 按钮搜索; true when the window is idle again, false when it is still busy after 20 s.
  bool Search() {
    window_->findChild<QPushButton*>(ToQString(band_units::kSearch))->click();
    return WaitFor([this] { return !busy(); });
  }
  // Leaves nothing listening on the site's port.
  void CloseSite() { site_->Stop(); }
  // The pictures that failed so far.
  qsizetype PicturesFailed() const { return pictures_failed_->count(); }

 private:
  std::unique_ptr<QSignalSpy> pictures_failed_;
  QWidget* window_ = nullptr;
  QString title_;
  QString site_address_;
};

class HostileSiteTest : public ::testing::TestWithParam<std::tuple<WindowCase, FaultCase>> {};

TEST_P(HostileSiteTest, EndsInTimeSaysWhatHappenedAndStaysUsable) {
  const auto& [window_case, fault] = GetParam();
  HostileSiteFixture f(window_case.id);
  ASSERT_TRUE(f.ready());
  if (fault.fault == Misbehaviour::kNone) {
    f.CloseSite();
  } else {
    f.site().SetMisbehaviour(fault.fault);
  }
  // The wait's 20 s only guard against a hang: the words below tell which limit ended the search.
  ASSERT_TRUE(f.Search()) << "still busy";
  EXPECT_EQ(f.window()->windowTitle(), f.title());
  const QString said = f.Said();
  if (*fault.words != '\0') {
    EXPECT_TRUE(said.contains(QString::fromUtf8(fault.words))) << said.toStdString();
    // The failure names the site it concerns.
    EXPECT_TRUE(said.contains(QStringLiteral("（网站：%1）").arg(f.Site()))) << said.toStdString();
    EXPECT_EQ(f.Records(), 0);
  } else {
    EXPECT_FALSE(said.trimmed().isEmpty());
  }
  // The grid windows say it in their status line; Picks in one message box at most.
  EXPECT_LE(f.messages().size(), f.picks() != nullptr ? 1u : 0u);

  if (fault.fault == Misbehaviour::kNone) return;  // the site does not come back
  // The same window searches normally once the site behaves.
  f.site().SetMisbehaviour(Misbehaviour::kNone);
  ASSERT_TRUE(f.Search());
  EXPECT_EQ(f.window()->windowTitle(), f.title());
  EXPECT_GT(f.Records(), 0) << f.Said().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileSiteTest,
                         ::testing::Combine(::testing::ValuesIn(kWindows),
                                            ::testing::ValuesIn(kFaults)),
                         [](const ::testing::TestParamInfo<HostileSiteTest::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

class HostilePictureTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HostilePictureTest, LeaveTheirCellsEmptyAndTheWindowUsable) {
  HostileSiteFixture f(WindowId::kTaobao);
  ASSERT_TRUE(f.ready());
  f.site().SetMisbehaviour(GetParam().fault);
  ASSERT_TRUE(f.Search());
  ResultGrid* grid = f.grid();
  ASSERT_GT(grid->RecordCount(), 0);
  // Every picture has been asked for, and every one asked for has failed.
  const int rows = grid->RecordCount();
  ASSERT_TRUE(WaitFor([&] {
    int asked = 0;
    for (const std::string& target : f.site().RequestLog()) asked += target.starts_with("/img/");
    return asked >= rows && f.PicturesFailed() >= asked;
  }));
  for (int row = 0; row < rows; ++row) EXPECT_FALSE(testing::HasPicture(*grid, row)) << row;
  EXPECT_EQ(f.window()->windowTitle(), f.title());
  EXPECT_TRUE(f.messages().empty());

  f.site().SetMisbehaviour(Misbehaviour::kNone);
  ASSERT_TRUE(f.Search());
  EXPECT_GT(grid->RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictureTest,
                         ::testing::Values(FaultCase{"NotAPicture", Misbehaviour::kNotAPicture, ""},
                                           FaultCase{"Bomb", Misbehaviour::kPictureBomb, ""}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

// The update check's faults: on every route (the version text first), or on the archive alone
// after a newer version was announced. Charset faults do not touch these files; a refused
// connection cannot spare the version text.
struct UpdateCase {
  std::string name;
  Misbehaviour fault;  // kNone: nothing listens on the site's port
  bool archive_only;
  bool notice;  // the version text gets through, so the notice comes before the failure
};

std::vector<UpdateCase> UpdateCases() {
  std::vector<UpdateCase> cases;
  for (const FaultCase& fault : kFaults) {
    if (fault.fault == Misbehaviour::kWrongCharset || fault.fault == Misbehaviour::kMissingCharset)
      continue;
    // The version text is three bytes: a drip delivers it before it could stall.
    cases.push_back({std::string("Check") + fault.name, fault.fault, false,
                     fault.fault == Misbehaviour::kSlowDrip});
    if (fault.fault != Misbehaviour::kNone) {
      cases.push_back({std::string("Archive") + fault.name, fault.fault, true, true});
    }
  }
  return cases;
}

class HostileUpdateTest : public ::testing::TestWithParam<UpdateCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    SourceConfig& config = desktop_.context.config;
    config.fetch.connect_timeout_ms = 1'000;
    config.fetch.total_timeout_ms = kTotalTimeoutMs;
    config.download.stall_seconds = 1;
    config.download.max_bytes = kBodyCap;
    desktop_.context.program_folder = folder_.path().toStdString();
    site_ = StartInProcessDemoSite(config);
    ASSERT_NE(site_, nullptr);
    site_->SetAnnouncedVersion("9.0");
  }
  void TearDown() override {
    desktop_.windows.reset();
    RecordingDesktop::Settle();
  }
  QStringList Files() const {
    return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir folder_;
  RecordingDesktop desktop_;
  std::unique_ptr<SampleSite> site_;
};

TEST_P(HostileUpdateTest, EndsInTimeWritesNothingAndLeavesTheWindowUsable) {
  const UpdateCase& c = GetParam();
  if (c.fault == Misbehaviour::kNone) {
    site_->Stop();
  } else if (c.archive_only) {
    site_->SetPathMisbehaviour("/tmp/Corvane.rar", c.fault);
  } else {
    site_->SetMisbehaviour(c.fault);
  }
  auto* welcome = qobject_cast<WelcomeWindow*>(desktop_.Windows().Open(WindowId::kWelcome));
  ASSERT_NE(welcome, nullptr);
  const QString title = welcome->windowTitle();
  // The wait's 20 s only guard against a hang; the messages below tell how the check ended.
  ASSERT_TRUE(WaitFor([&] { return !welcome->checking(); })) << "still checking";
  EXPECT_EQ(welcome->windowTitle(), title);
  EXPECT_FALSE(welcome->downloading());
  EXPECT_TRUE(welcome->Require<QLabel>(welcome_units::kDownloading)->isHidden());
  EXPECT_TRUE(Files().isEmpty()) << Files().join(' ').toStdString();
  if (c.notice) {
    // The notice, then the failure in plain words; never the completion.
    ASSERT_EQ(desktop_.messages.size(), 2u) << desktop_.Bodies().join('\n').toStdString();
    EXPECT_EQ(desktop_.messages[0].title, QStringLiteral("更新提示"));
    EXPECT_EQ(desktop_.messages[1].title, QStringLiteral("更新失败"));
    EXPECT_EQ(desktop_.messages[1].body, QStringLiteral("更新文件下载失败，请稍后重试"));
  } else {
    EXPECT_TRUE(desktop_.messages.empty());  // a failed check stays quiet: nobody asked
  }

  if (c.fault == Misbehaviour::kNone) return;  // the site does not come back
  // The same window downloads the tutorial once the site behaves.
  site_->SetMisbehaviour(Misbehaviour::kNone);
  site_->ClearPathMisbehaviours();
  desktop_.messages.clear();
  QTest::mousePress(welcome->Require<QLabel>(welcome_units::kTutorialLink), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !desktop_.messages.empty(); }));
  EXPECT_EQ(desktop_.messages[0].title, QStringLiteral("下载完成"));
  EXPECT_EQ(Files(), QStringList{QStringLiteral("corvq.rar")});
  EXPECT_TRUE(welcome->Require<QLabel>(welcome_units::kDownloading)->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileUpdateTest, ::testing::ValuesIn(UpdateCases()),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace corvane
