// A search the site answers with a login or a check page is told as such, never as "0 条记录":
// the status line says what the site asked for, and a box offers the way out (the settings, where
// the cookie goes, or the browser, where the check is).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "support/gui_test_support.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/taobao/taobao_window.h"

namespace corvane {
namespace {

using testing_support::SiteDesktop;
using testing_support::WaitFor;

struct ActionMessage {
  QString title;
  QString body;
  QString action;
  std::function<void()> act;
};

class SiteAsksTest : public ::testing::Test, protected SiteDesktop {
 protected:
  void SetUp() override {
    StartSite();
    ASSERT_NE(site_, nullptr);
    desktop_.context.show_action_message = [this](QWidget*, const QString& title,
                                                  const QString& body, const QString& action,
                                                  std::function<void()> act) {
      actions_.push_back({title, body, action, std::move(act)});
    };
  }

  // Searches in the product search window; the status line after the answer.
  QString Search() {
    auto* window = qobject_cast<TaobaoWindow*>(desktop_.Windows().Open(WindowId::kTaobao));
    if (window == nullptr) return {};
    window->Require<QPushButton>(band_units::kSearch)->click();
    if (!WaitFor([window] { return !window->busy(); })) return {};
    return window->Require<QLabel>(band_units::kStatus)->text();
  }

  std::vector<ActionMessage> actions_;
};

TEST_F(SiteAsksTest, ALoginOffersTheSettings) {
  site_->SetPathMisbehaviour("/search", Misbehaviour::kAsksLogin);
  const QString status = Search();
  EXPECT_TRUE(status.contains(QStringLiteral("查询失败：网站要求登录"))) << status.toStdString();
  EXPECT_FALSE(status.contains(QStringLiteral("条记录"))) << status.toStdString();
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(actions_[0].action, QStringLiteral("打开设置"));
  EXPECT_TRUE(actions_[0].body.contains(QStringLiteral("Cookie")));
  actions_[0].act();
  EXPECT_NE(desktop_.Windows().Find(WindowId::kSettings), nullptr);
}

TEST_F(SiteAsksTest, ACheckOffersTheBrowser) {
  site_->SetPathMisbehaviour("/search", Misbehaviour::kAsksCheck);
  const QString status = Search();
  EXPECT_TRUE(status.contains(QStringLiteral("查询失败：网站要求在浏览器中完成验证")))
      << status.toStdString();
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(actions_[0].action, QStringLiteral("在浏览器中打开"));
  actions_[0].act();
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_TRUE(desktop_.opened[0].toString().startsWith(
      QString::fromStdString(site_->BaseUrl() + "/search?")))
      << desktop_.opened[0].toString().toStdString();
}

}  // namespace
}  // namespace corvane
