// A page that is no result page (a login, a check in the browser, a redirect elsewhere) is told as
// such, never as a search that found nothing; a result page without products stays one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samplesite/sample_site.h"
#include "sources/answer_page.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"

namespace corvane {
namespace {

constexpr const char* kAsked = "https://s.test/search?q=x&s=0";

TEST(AnswerPageTest, KindOfAnswer) {
  struct Case {
    const char* what;
    const char* answered;  // "" : from the address asked
    const char* page;
    bool held_records;
    PageKind kind;
  };
  const Case cases[] = {
      {"a result page without products", "", "<script>g_page_config = {};</script>", false,
       PageKind::kResults},
      {"records make a result page", "https://login.test/member/login.jhtml", "请登录", true,
       PageKind::kResults},
      // A result page greets a visitor who is not logged in: its words do not make it a login.
      {"a result page with the site's own login link", "",
       "<a>亲，请登录</a><script>g_page_config = {};</script>", false, PageKind::kResults},
      {"the same path over https", "https://s.test/search?q=x&s=0&from=http",
       "<script>g_page_config = {};</script>", false, PageKind::kResults},
      {"a redirect to a login page", "https://login.test/member/login.jhtml?redirectURL=x",
       "<h3>亲，请登录</h3>", false, PageKind::kLogin},
      {"a redirect to a login path, whatever the page says", "https://s.test/login?x=1",
       "<form></form>", false, PageKind::kLogin},
      {"a redirect to another path", "https://s.test/index.html",
       "<script>g_page_config = {};</script>", false, PageKind::kNotResults},
      {"a redirect to a check", "https://s.test/punish?x=1", "请按住滑块，拖动到最右边", false,
       PageKind::kCheck},
      {"a check page in place of results", "", "<p>请拖动下方滑块完成验证</p>", false,
       PageKind::kCheck},
      {"a login page in place of results", "", "<h3>亲，请登录</h3>", false, PageKind::kLogin},
      {"a login page with a slider of its own", "", "<h3>亲，请登录</h3><div>请按住滑块</div>",
       false, PageKind::kLogin},
      {"some other page", "", "<html><body>欢迎</body></html>", false, PageKind::kNotResults},
      {"an empty page", "", "", false, PageKind::kNotResults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KindOfAnswer(kAsked, c.answered, c.page, kTaobaoResultMarker, c.held_records),
              c.kind);
  }
}

// The quick query's answer without a coupon has no mark of its own: such a page is "nothing
// found", and only a login, a check or a redirect elsewhere is a failed look-up.
TEST(AnswerPageTest, ASourceWithoutMarkerFailsOnlyOnALoginOrACheck) {
  const struct {
    const char* answered;
    const char* page;
    PageKind kind;
  } cases[] = {
      {"", "<html><body>没有找到相关商品</body></html>", PageKind::kResults},
      {"", "", PageKind::kResults},
      {"", "<h3>亲，请登录</h3>", PageKind::kLogin},
      {"", "<p>请拖动下方滑块完成验证</p>", PageKind::kCheck},
      {"https://s.test/index.html", "<html></html>", PageKind::kNotResults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(KindOfAnswer(kAsked, c.answered, c.page, kQuickQueryResultMarker, false), c.kind);
  }
}

class AnswerPageSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.Start());
    config_.taobao_base = site_.BaseUrl();
    // The same site under another name: the cookie setting does not go there.
    config_.coupon_root = "http://localhost:" + std::to_string(site_.port());
  }
  // The answers of the four sources, in the order product search, listing, keyword search,
  // quick query.
  std::vector<AnswerPage> Answers() const {
    std::vector<AnswerPage> answers;
    for (const SearchResult& result :
         {Perform(TaobaoRequest(config_, "裙", TaobaoSort::kSales, 1)),
          Perform(ListingRequest(config_, "裙", ListingSort::kTime, 1)),
          Perform(KeywordRequest(config_, "裙", 1))}) {
      EXPECT_TRUE(result.records.empty());
      EXPECT_TRUE(SearchFailed(result));
      answers.push_back(result.answer);
    }
    const QuickQueryResult quick = QuickQuery(config_, "裙");
    EXPECT_TRUE(QuickQueryFailed(quick));
    answers.push_back(quick.answer);
    return answers;
  }

  SampleSite site_;
  SourceConfig config_;
};

TEST_F(AnswerPageSiteTest, EverySourceTellsALoginAndACheck) {
  site_.SetMisbehaviour(Misbehaviour::kAsksLogin);
  const std::vector<AnswerPage> logins = Answers();
  for (std::size_t i = 0; i < logins.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(logins[i].kind, PageKind::kLogin);
    EXPECT_NE(logins[i].address.find("/member/login.jhtml?redirectURL="), std::string::npos)
        << logins[i].address;
    EXPECT_EQ(logins[i].cookie_site, i == 0);
  }

  site_.SetMisbehaviour(Misbehaviour::kAsksCheck);
  const std::vector<AnswerPage> checks = Answers();
  for (std::size_t i = 0; i < checks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(checks[i].kind, PageKind::kCheck);
    EXPECT_EQ(checks[i].cookie_site, i == 0);
  }
}

TEST_F(AnswerPageSiteTest, AResultPageWithoutProductsIsOne) {
  // The sample site offers five pages; the hundredth is a result page without products.
  for (const SearchResult& result :
       {Perform(TaobaoRequest(config_, "裙", TaobaoSort::kSales, 100)),
        Perform(ListingRequest(config_, "裙", ListingSort::kTime, 100)),
        Perform(KeywordRequest(config_, "裙", 100))}) {
    EXPECT_TRUE(result.records.empty());
    EXPECT_EQ(result.answer.kind, PageKind::kResults);
    EXPECT_FALSE(SearchFailed(result));
  }
}

}  // namespace
}  // namespace corvane
