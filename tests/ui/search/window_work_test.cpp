// What a window starts belongs to it and to what its boxes say: paging counts from the newest
// search the user started, a failed page step keeps the place, a newer request cancels the older
// one's work, and closing the window cancels whatever it still has in flight.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <string>

#include "net/batch_pace.h"
#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "support/held_pool.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_window.h"
#include "ui/windows/picks/picks_window.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/windows/taobao/taobao_window.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing_support::Eventually;
using testing_support::HeldPool;
using testing_support::SiteDesktop;
using testing_support::WaitFor;

struct WindowCase {
  const char* name;
  WindowId id;
  bool has_status_line;
  bool has_lookups;  // the row menu looks up coupons
};

// The newest search's keyword and whether a request is under way, whatever the window's kind.
template <typename Function>
auto Visit(UnitWindow* window, Function visit) {
  if (auto* w = qobject_cast<TaobaoWindow*>(window)) return visit(*w);
  if (auto* w = qobject_cast<CouponWindow*>(window)) return visit(*w);
  return visit(*qobject_cast<PicksWindow*>(window));
}

class WindowWorkTest : public ::testing::TestWithParam<WindowCase>, protected SiteDesktop {
 protected:
  void SetUp() override {
    StartSite(SiteOptions());
    ASSERT_NE(site_, nullptr);
    window_ = OpenWithPictures(GetParam().id);
    ASSERT_NE(window_, nullptr);
  }

  bool Busy() {
    return Visit(window_, [](auto& w) { return w.busy(); });
  }
  Text ShownKeyword() {
    return Visit(window_, [](auto& w) { return w.paging().keyword; });
  }
  int ShownPage() {
    return Visit(window_, [](auto& w) { return w.paging().cursor.page(); });
  }
  void Search(const QString& keyword) {
    window_->Require<QLineEdit>(band_units::kKeyword)->setText(keyword);
    window_->Require<QPushButton>(band_units::kSearch)->click();
  }
  void Click(std::string_view button) { window_->Require<QPushButton>(button)->click(); }
  bool Answered() {
    return WaitFor([this] { return !Busy(); });
  }
  // Requests for search pages the site received (pictures and look-ups left out).
  std::vector<std::string> PageRequests() const {
    std::vector<std::string> pages;
    for (const std::string& target : site_->RequestLog()) {
      if (target.starts_with("/img/") || target.find("m=q&") != std::string::npos) continue;
      pages.push_back(target);
    }
    return pages;
  }
  QString Status() const {
    // The Picks window has no status line.
    if (window_->units().Find(band_units::kStatus) == nullptr) return {};
    return window_->Require<QLabel>(band_units::kStatus)->text();
  }

  virtual SampleSiteOptions SiteOptions() const { return {}; }

  UnitWindow* window_ = nullptr;
};

TEST_P(WindowWorkTest, APageClickDuringANewSearchNeverPagesTheOlderKeyword) {
  Search(QStringLiteral("apple"));
  ASSERT_TRUE(Answered());
  site_->SetLatency(300ms);
  site_->ClearRequestLog();
  Search(QStringLiteral("banana"));
  Click(band_units::kNext);  // before banana's answer
  ASSERT_TRUE(Answered());
  ASSERT_TRUE(WaitUntilDelivered());
  EXPECT_EQ(ShownKeyword(), "banana");
  EXPECT_EQ(ShownPage(), 1);
  for (const std::string& target : PageRequests()) {
    EXPECT_EQ(target.find("apple"), std::string::npos) << target;
  }
  // Once banana shows, paging pages banana.
  site_->ClearRequestLog();
  Click(band_units::kNext);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(ShownKeyword(), "banana");
  EXPECT_EQ(ShownPage(), 2);
  ASSERT_EQ(PageRequests().size(), 1u);
  EXPECT_NE(PageRequests()[0].find("banana"), std::string::npos);
}

// Closing a window while its search is under way: the window goes at once, its request is
// cancelled, and the answer the site still sends reaches nothing; the window then opens and
// searches as a new one (its answer comes after the closed window's would have).
TEST_P(WindowWorkTest, ClosingWhileSearchingIsSafe) {
  site_->SetLatency(300ms);
  site_->ClearRequestLog();
  Click(band_units::kSearch);
  ASSERT_TRUE(Busy());
  ASSERT_TRUE(WaitFor([this] { return !PageRequests().empty(); }));  // the request is at the site
  const QPointer<UnitWindow> closing(window_);
  window_->close();
  EXPECT_TRUE(WaitFor([&closing] { return closing.isNull(); }));
  EXPECT_EQ(desktop_.Windows().Find(GetParam().id), nullptr);
  EXPECT_TRUE(WaitFor([this] { return desktop_.engine.Pending() == 0; }));

  window_ = desktop_.Windows().Open(GetParam().id);
  ASSERT_NE(window_, nullptr);
  Search(QStringLiteral("apple"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(ShownKeyword(), "apple");
}

// Apple's answer has come from the site and waits for a worker to read it when banana is
// searched: it is read, and never shown; banana's is.
TEST_P(WindowWorkTest, AReplacedSearchsAnswerOnItsWayIsNeverShown) {
  int shown = 0;
  QObject::connect(qobject_cast<SearchWindow*>(window_), &SearchWindow::searchShown, window_,
                   [&shown] { ++shown; });
  {
    HeldPool held;  // no event loop until it is let go
    Search(QStringLiteral("apple"));
    ASSERT_TRUE(Eventually([this] { return desktop_.engine.Pending() == 0; }));
    Search(QStringLiteral("banana"));
    ASSERT_TRUE(Eventually([this] { return desktop_.engine.Pending() == 0; }));
  }
  ASSERT_TRUE(Answered());
  ASSERT_TRUE(WaitUntilDelivered());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ShownKeyword(), "banana");
}

// The answer has come from the site and waits for a worker to read it when the window closes:
// it is read, and reaches nothing (the sanitizer would catch a call on the window gone).
TEST_P(WindowWorkTest, AClosedWindowsAnswerOnItsWayReachesNothing) {
  const QPointer<UnitWindow> closing(window_);
  {
    HeldPool held;  // no event loop until it is let go
    Search(QStringLiteral("apple"));
    ASSERT_TRUE(Eventually([this] { return desktop_.engine.Pending() == 0; }));
    window_->close();
    window_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closing.isNull());
  }
  EXPECT_TRUE(WaitUntilDelivered());
  EXPECT_EQ(desktop_.Windows().Find(GetParam().id), nullptr);
}

TEST_P(WindowWorkTest, AFailedPageStepKeepsThePageAndThePlace) {
  Search(QStringLiteral("apple"));
  ASSERT_TRUE(Answered());
  Click(band_units::kNext);
  ASSERT_TRUE(Answered());
  ASSERT_EQ(ShownPage(), 2);
  const std::size_t messages = desktop_.messages.size();

  site_->SetMisbehaviour(Misbehaviour::kServerError);
  Click(band_units::kNext);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(ShownPage(), 2) << "the place stays where it was";
  if (GetParam().has_status_line) {
    EXPECT_TRUE(Status().contains(QStringLiteral("翻到第 3 页失败"))) << Status().toStdString();
    EXPECT_TRUE(Status().contains(QStringLiteral("仍显示第 2 页"))) << Status().toStdString();
  } else {
    ASSERT_EQ(desktop_.messages.size(), messages + 1);
    EXPECT_TRUE(desktop_.messages.back().body.contains(QStringLiteral("翻到第 3 页失败")));
  }

  site_->SetMisbehaviour(Misbehaviour::kNone);
  site_->ClearRequestLog();
  Click(band_units::kPrevious);  // from page 2, as shown
  ASSERT_TRUE(Answered());
  EXPECT_EQ(ShownPage(), 1);
  ASSERT_EQ(PageRequests().size(), 1u);
}

const auto kSearchWindows =
    ::testing::Values(WindowCase{"Taobao", WindowId::kTaobao, true, true},
                      WindowCase{"Coupon1", WindowId::kCoupon1, true, false},
                      WindowCase{"Coupon2", WindowId::kCoupon2, true, false},
                      WindowCase{"Picks", WindowId::kPicks, false, false});
const auto kWindowName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(SearchWindows, WindowWorkTest, kSearchWindows, kWindowName);

// The windows' requests against a site that closes a kept connection after a second of quiet,
// as real sites do after a few seconds.
class IdleConnectionWorkTest : public WindowWorkTest {
 protected:
  SampleSiteOptions SiteOptions() const override {
    SampleSiteOptions options;
    options.keep_alive_seconds = 1;
    return options;
  }
  bool ShownWithResults() {
    return Visit(window_, [](auto& w) { return w.paging().cursor.has_results(); });
  }
};

// Each request comes after a pause in which the site closed every connection the program kept:
// none may fail for that.
TEST_P(IdleConnectionWorkTest, RequestsAfterTheSiteClosedTheIdleConnectionsAreAnswered) {
  const std::size_t messages = desktop_.messages.size();
  Search(QStringLiteral("apple"));
  ASSERT_TRUE(Answered());
  ASSERT_TRUE(ShownWithResults());

  ASSERT_TRUE(WaitUntilIdleConnectionsClosed());
  Click(band_units::kNext);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(ShownPage(), 2) << Status().toStdString();

  ASSERT_TRUE(WaitUntilIdleConnectionsClosed());
  Search(QStringLiteral("banana"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(ShownKeyword(), "banana");
  EXPECT_TRUE(ShownWithResults()) << Status().toStdString();
  EXPECT_EQ(desktop_.messages.size(), messages) << desktop_.messages.back().body.toStdString();

  if (!GetParam().has_lookups) return;
  auto* taobao = qobject_cast<TaobaoWindow*>(window_);
  ASSERT_TRUE(WaitUntilIdleConnectionsClosed());
  taobao->grid()->setCurrentIndex(taobao->grid()->model()->index(0, 1));
  for (QAction* action : window_->RequireMenu(taobao_units::kPriceMenu)->actions()) {
    if (action->text() == ToQString(taobao_units::kLookUpSelected)) action->trigger();
  }
  const auto coupon = [taobao] { return testing::CellText(*taobao->grid(), 0, Field::kCoupon); };
  ASSERT_TRUE(WaitFor([&] { return !coupon().isEmpty(); }));
  EXPECT_NE(coupon(), QStringLiteral("查询失败")) << Status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(SearchWindows, IdleConnectionWorkTest, kSearchWindows, kWindowName);

// The coupon look-ups of the product search window, against a site that never answers them.
class LookUpWorkTest : public ::testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    StartSite();
    ASSERT_NE(site_, nullptr);
    window_ = qobject_cast<TaobaoWindow*>(OpenWithPictures(WindowId::kTaobao));
    ASSERT_NE(window_, nullptr);
    window_->Require<QPushButton>(band_units::kSearch)->click();
    ASSERT_TRUE(WaitFor([this] { return !window_->busy(); }));
    rows_ = window_->grid()->RecordCount();
    ASSERT_GT(rows_, 0);
    ASSERT_TRUE(WaitFor([this] { return desktop_.engine.Pending() == 0; }));  // the pictures
    site_->SetPathMisbehaviour("/", Misbehaviour::kNeverAnswers);
  }
  void LookUpAll() {
    for (QAction* action : window_->RequireMenu(taobao_units::kPriceMenu)->actions()) {
      if (action->text() == ToQString(taobao_units::kLookUpAll)) action->trigger();
    }
  }
  std::size_t Pending() const { return desktop_.engine.Pending(); }
  // The look-ups of one batch in flight at once: the rest wait for the batch's pace.
  std::size_t Batch() const { return std::min(rows_, kBatchAtOnce); }

  TaobaoWindow* window_ = nullptr;
  std::size_t rows_ = 0;
};

TEST_F(LookUpWorkTest, ANewLookUpOfEveryRowCancelsTheOneBefore) {
  LookUpAll();
  ASSERT_TRUE(WaitFor([this] { return Pending() == Batch(); }));
  LookUpAll();
  LookUpAll();
  // The site never answers: only cancelling the older batches brings the count down to one
  // batch's share, and nothing brings it lower.
  EXPECT_TRUE(WaitFor([this] { return Pending() == Batch(); }))
      << Pending() << " in flight: only the newest batch may be";
}

// As soon as it goes out, not once it is answered: the look-ups give their places to it.
TEST_F(LookUpWorkTest, APageStepCancelsTheLookUpsOfThePageItReplaces) {
  LookUpAll();
  ASSERT_TRUE(WaitFor([this] { return Pending() == Batch(); }));
  site_->SetLatency(3s);  // the page step is under way for seconds
  window_->Require<QPushButton>(band_units::kNext)->click();
  EXPECT_TRUE(WaitFor([this] { return Pending() == 1 && window_->busy(); }))
      << "the page step alone is in flight";
  site_->SetLatency(0ms);
  ASSERT_TRUE(WaitFor([this] { return !window_->busy(); }));
  EXPECT_EQ(window_->paging().cursor.page(), 2);
  EXPECT_TRUE(WaitFor([this] { return Pending() == 0; })) << Pending() << " still in flight";
}

TEST_F(LookUpWorkTest, ANewSearchCancelsTheLookUpsOfThePageItReplaces) {
  LookUpAll();
  ASSERT_TRUE(WaitFor([this] { return Pending() == Batch(); }));
  window_->Require<QPushButton>(band_units::kSearch)->click();
  EXPECT_TRUE(WaitFor([this] { return Pending() <= 1; }));  // the search alone
  ASSERT_TRUE(WaitFor([this] { return !window_->busy(); }));
}

TEST_F(LookUpWorkTest, ClosingTheWindowCancelsEverythingItStarted) {
  LookUpAll();
  ASSERT_TRUE(WaitFor([this] { return Pending() == Batch(); }));
  window_->close();
  testing_support::RecordingDesktop::Settle();
  EXPECT_TRUE(WaitFor([this] { return Pending() == 0; }));
}

}  // namespace
}  // namespace corvane
