// The keyword box of every search window: Enter in it searches; a keyword holding a character
// GBK lacks is refused before any request: the user is told in words, the window keeps its title
// and searches again once the keyword is mended.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "support/gui_test_support.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_window.h"
#include "ui/windows/picks/picks_window.h"
#include "ui/windows/taobao/taobao_window.h"

namespace corvane {
namespace {

using testing_support::PageRequests;
using testing_support::RecordingDesktop;
using testing_support::SiteDesktop;
using testing_support::WaitFor;

// The whole text the user must see, compared exactly in the status line or in the single message
// box.
const QString kRefusal = QStringLiteral("关键字里有无法搜索的字符（如表情符号），请删去后再搜索");

struct WindowCase {
  const char* name;
  WindowId id;
  bool tells_in_status_line;  // else in a message box
};

const WindowCase kWindows[] = {
    {"Taobao", WindowId::kTaobao, true},
    {"Coupon1", WindowId::kCoupon1, true},
    {"Coupon2", WindowId::kCoupon2, true},
    {"Picks", WindowId::kPicks, false},
};

// Anything that is neither a TaobaoWindow nor a CouponWindow is taken to be a PicksWindow.
bool Busy(QWidget* window) {
  if (auto* taobao = qobject_cast<TaobaoWindow*>(window)) return taobao->busy();
  if (auto* coupon = qobject_cast<CouponWindow*>(window)) return coupon->busy();
  return qobject_cast<PicksWindow*>(window)->busy();
}

class KeywordRefusalTest : public testing::TestWithParam<WindowCase>, protected SiteDesktop {
 protected:
  void SetUp() override {
    StartSite();
    ASSERT_NE(site_, nullptr);
    window_ = OpenWithPictures(GetParam().id);
    ASSERT_NE(window_, nullptr);
  }

  QWidget* window_ = nullptr;
};

TEST_P(KeywordRefusalTest, RefusesCharactersGbkLacksBeforeAnyRequest) {
  QWidget* window = window_;
  const QString title = window->windowTitle();
  auto* keyword = window->findChild<QLineEdit*>(ToQString(band_units::kKeyword));
  auto* search = window->findChild<QPushButton*>(ToQString(band_units::kSearch));
  auto* status = window->findChild<QLabel*>(ToQString(band_units::kStatus));

  // Each keyword holds something GBK cannot encode, so each one must be refused.
  const QString keywords[] = {
      QStringLiteral("连衣裙😀"),                          // an emoji
      QString::fromUtf8("\xe8\xa3\x99\xf3\xa0\x80\x9e"),  // a tag character, written as nothing
      QStringLiteral("한복"),                             // Hangul
      QStringLiteral("裙") + QChar(0xD83D),               // a lone surrogate
  };
  for (const QString& text : keywords) {
    SCOPED_TRACE(text.toStdString());
    // Cleared so that each keyword's check sees only the boxes it caused.
    desktop_.messages.clear();
    keyword->setText(text);
    search->click();
    // Not busy right after the click: the refusal happens at once, before a search could start.
    EXPECT_FALSE(Busy(window));
    EXPECT_EQ(window->windowTitle(), title);
    if (GetParam().tells_in_status_line) {
      EXPECT_EQ(status->text(), kRefusal);
      EXPECT_TRUE(desktop_.messages.empty());
    } else {
      // Picks says it in exactly one box, whose body is the refusal.
      EXPECT_EQ(desktop_.Bodies(), QStringList{kRefusal});
    }
  }
  // Settling lets any queued work run first, so a request sent late would still be logged before
  // the check.
  RecordingDesktop::Settle();
  // All four refused keywords together sent no page request.
  EXPECT_TRUE(PageRequests(*site_).empty());

  // Mended, the same keyword box searches.
  keyword->setText(QStringLiteral("连衣裙"));
  search->click();
  // An accepted keyword makes the window busy at once, unlike the refusals above.
  EXPECT_TRUE(Busy(window));
  ASSERT_TRUE(WaitFor([window] { return !Busy(window); }));
  EXPECT_EQ(window->windowTitle(), title);
  EXPECT_FALSE(PageRequests(*site_).empty());
  // Picks has no status label, so findChild returns nullptr for it.
  if (status != nullptr) {
    EXPECT_NE(status->text(), kRefusal);
  }
}

TEST_P(KeywordRefusalTest, EnterInTheKeywordBoxSearches) {
  QWidget* window = window_;
  auto* keyword = window->findChild<QLineEdit*>(ToQString(band_units::kKeyword));
  keyword->setText(QStringLiteral("手机"));
  // Return in the line edit alone must start the search; the button is not touched.
  QTest::keyClick(keyword, Qt::Key_Return);
  EXPECT_TRUE(Busy(window));
  ASSERT_TRUE(WaitFor([window] { return !Busy(window); }));
  const std::vector<std::string> requests = PageRequests(*site_);
  // Exactly one page request: Enter searched once.
  ASSERT_EQ(requests.size(), 1u);
  // The keyword must reach the site in this percent-encoded form.
  EXPECT_NE(requests[0].find("%E6%89%8B%E6%9C%BA"), std::string::npos) << requests[0];
}

INSTANTIATE_TEST_SUITE_P(Windows, KeywordRefusalTest, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane
