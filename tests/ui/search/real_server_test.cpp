// The product search window behind a web server nobody here wrote (Debian's nginx in front of the
// sample site, over https with HTTP/2, closing connections after three requests and two idle
// seconds): a search, a page step after an idle pause and the look-up of every row's coupon all
// go through; and look-ups that the server refuses with 429 slow down and stop, never asking again
// and again, the rows not looked up told.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <string>

#include "support/grid_test_support.h"
#include "support/gui_test_support.h"
#include "support/nginx_server.h"
#include "support/tcp_states.h"
#include "support/temp_folder.h"
#include "ui/framework/qt_text.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/taobao/taobao_units.h"
#include "ui/windows/taobao/taobao_window.h"

namespace corvane {
namespace {

using testing::NginxServer;
using testing_support::SiteDesktop;
using testing_support::WaitFor;

class RealServerWindowTest : public ::testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    site_ = std::make_unique<SampleSite>(SampleSiteOptions{});
    ASSERT_TRUE(site_->Start());
    nginx_ = std::make_unique<NginxServer>(testing::NginxSettings{
        .upstream = site_->BaseUrl(), .keepalive_requests = 3, .keepalive_seconds = 2});
    if (!nginx_->Ready()) GTEST_SKIP() << nginx_->Why();
    PointAtDemoSite(desktop_.context.config, nginx_->Url(""), nginx_->CertificateFile());
    desktop_.context.config.history.path = folder_ / "h.sqlite3";
  }
  void TearDown() override { desktop_.windows.reset(); }

  bool OpenAndSearch() {
    window_ = qobject_cast<TaobaoWindow*>(desktop_.Windows().Open(WindowId::kTaobao));
    if (window_ == nullptr) return false;
    window_->Require<QPushButton>(band_units::kSearch)->click();
    return WaitFor([this] { return !window_->busy(); }) && window_->grid()->RecordCount() > 0;
  }
  void LookUpAll() {
    for (QAction* action : window_->RequireMenu(taobao_units::kPriceMenu)->actions()) {
      if (action->text() == ToQString(taobao_units::kLookUpAll)) action->trigger();
    }
  }
  QString Status() const { return window_->Require<QLabel>(band_units::kStatus)->text(); }
  QString CouponCell(int row) const {
    return testing::CellText(*window_->grid(), row, Field::kCoupon);
  }

  testing_support::TempFolder folder_;
  std::unique_ptr<NginxServer> nginx_;
  TaobaoWindow* window_ = nullptr;
};

TEST_F(RealServerWindowTest, SearchPageStepAfterAPauseAndEveryCouponGoThrough) {
  ASSERT_TRUE(OpenAndSearch()) << Status().toStdString();
  EXPECT_TRUE(Status().contains(QStringLiteral("第 1 页"))) << Status().toStdString();
  // The server closes the idle connection; the next page goes out after that.
  ASSERT_TRUE(WaitFor([this] { return testing::ServerConnectionsOpen(nginx_->port()) == 0; }));
  window_->Require<QPushButton>(band_units::kNext)->click();
  ASSERT_TRUE(WaitFor([this] { return !window_->busy(); }));
  EXPECT_TRUE(Status().contains(QStringLiteral("第 2 页"))) << Status().toStdString();

  LookUpAll();
  ASSERT_TRUE(WaitFor([this] { return Status().contains(QStringLiteral("查询完成")); }));
  EXPECT_FALSE(Status().contains(QStringLiteral("失败"))) << Status().toStdString();
  EXPECT_FALSE(Status().contains(QStringLiteral("未查询"))) << Status().toStdString();
  const int rows = window_->grid()->RecordCount();
  EXPECT_EQ(nginx_->Requests("/?m=q&"), rows);
  EXPECT_GT(nginx_->Connections("/?m=q&").size(), 1u) << "the server closed some on the way";
  for (const NginxServer::Logged& line : nginx_->Log()) EXPECT_EQ(line.proto, "HTTP/2.0");
}

// A search that the server refuses with "Retry-After: 1" says that it waits, goes once more, and
// then names the wait.
TEST_F(RealServerWindowTest, ARefusedSearchWaitsOnceSayingSoThenNamesTheWait) {
  desktop_.context.config.taobao_base = nginx_->Url("/busy");
  window_ = qobject_cast<TaobaoWindow*>(desktop_.Windows().Open(WindowId::kTaobao));
  ASSERT_NE(window_, nullptr);
  window_->Require<QPushButton>(band_units::kSearch)->click();
  ASSERT_TRUE(WaitFor([this] { return Status() == QStringLiteral("网站繁忙，1 秒后再试一次……"); }))
      << Status().toStdString();
  ASSERT_TRUE(WaitFor([this] { return !window_->busy(); }));
  EXPECT_TRUE(
      Status().contains(QStringLiteral("查询失败：网站繁忙（429），请 1 秒后再试（网站：http")))
      << Status().toStdString();
  EXPECT_EQ(nginx_->Requests("/busy/"), 2);
}

TEST_F(RealServerWindowTest, LookUpsTheServerRefusesSlowDownStopAndSaySo) {
  ASSERT_TRUE(OpenAndSearch()) << Status().toStdString();
  const int rows = window_->grid()->RecordCount();
  // Every quick query meets the location that answers 429 with "Retry-After: 1".
  desktop_.context.config.coupon_root = nginx_->Url("/busy");
  LookUpAll();
  ASSERT_TRUE(WaitFor([this] { return Status().contains(QStringLiteral("查询完成")); }));
  // Six at once, each asked once more after its wait; three refusals stop the rest.
  EXPECT_EQ(nginx_->Requests("/busy/"), 2 * 6);
  EXPECT_TRUE(Status().contains(QStringLiteral("6 件查询失败（网站繁忙（429），请 1 秒后再试）")))
      << Status().toStdString();
  EXPECT_TRUE(
      Status().contains(QStringLiteral("%1 件未查询（第 7-%2 行：网站多次拒绝查询，请稍后再试）")
                            .arg(rows - 6)
                            .arg(rows)))
      << Status().toStdString();
  EXPECT_EQ(CouponCell(0), QStringLiteral("查询失败"));
  EXPECT_EQ(CouponCell(rows - 1), QStringLiteral("未查询"));
}

}  // namespace
}  // namespace corvane
