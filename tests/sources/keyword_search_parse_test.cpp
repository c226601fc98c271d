#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_test_support.h"
#include "sources/coupon_keyword_search.h"

namespace corvane {
namespace {

using testing::G;

constexpr const char* kRoot = "http://127.0.0.1:9";

// The fixture holds four cards, one a line: a matching one, one with an "https://" picture, one
// whose sold count is "1万+", and a second matching one; then page links.
class KeywordSearchParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = testing::GbkFixture("keyword_search_page.html");
    ASSERT_FALSE(page_.empty());
    result_ = ParseKeywordSearchPage(page_, kRoot);
  }
  Text page_;
  SearchResult result_;
};

TEST_F(KeywordSearchParseTest, FieldsOfAMatchingCard) {
  ASSERT_EQ(result_.records.size(), 2u);
  ProductRecord want;
  want[Field::kImageUrl] = "http://img.example.test/k1.jpg";
  want[Field::kName] = G("良品铺子 肉脯 200g");
  want[Field::kOriginalPrice] = "39.9";
  want[Field::kCoupon] = "20";
  want[Field::kPriceAfterCoupon] = "19.9";
  want[Field::kPaymentCount] = "3588";
  want[Field::kOriginalUrl] = std::string(kRoot) + "/item/index/id/2001.html";
  want[Field::kCouponUrl] = std::string(kRoot) + "/quan/jump/id/9001.html";
  EXPECT_EQ(result_.records[0], want);
  EXPECT_EQ(result_.records[1][Field::kName], G("第二张好卡"));
  EXPECT_EQ(result_.records[1][Field::kCouponUrl], std::string(kRoot) + "/quan/jump/id/9004.html");
}

TEST_F(KeywordSearchParseTest, PageLinksInPageOrder) {
  // The double-quoted link is not of the site's form and gives nothing.
  EXPECT_EQ(result_.pages, (std::vector<int>{2, 3, 12}));
}

TEST(KeywordSearchEdgeTest, OddCardOnTheSameLineRunsIntoTheNextCard) {
  // On one line, a card whose sold count is no number cannot end a match of its own; the lazy
  // title group runs on to the next card's title and the match ends with that card.
  Text page = testing::GbkFixture("keyword_search_page.html");
  ASSERT_FALSE(page.empty());
  const std::size_t third = page.find(G("销量不是数字"));
  ASSERT_NE(third, Text::npos);
  page.erase(page.find('\n', third), 1);  // join the third and fourth cards
  const SearchResult r = ParseKeywordSearchPage(page, kRoot);
  ASSERT_EQ(r.records.size(), 2u);
  const ProductRecord& joined = r.records[1];
  EXPECT_EQ(joined[Field::kImageUrl], "http://img.example.test/k3.jpg");
  EXPECT_EQ(joined[Field::kOriginalUrl], std::string(kRoot) + "/item/index/id/2003.html");
  EXPECT_TRUE(joined[Field::kName].starts_with(G("销量不是数字</a><span class=\"sold\">已售")));
  EXPECT_TRUE(joined[Field::kName].ends_with(G("第二张好卡")));
  EXPECT_EQ(joined[Field::kPaymentCount], "7");
  EXPECT_EQ(joined[Field::kCouponUrl], std::string(kRoot) + "/quan/jump/id/9004.html");
}

TEST(KeywordSearchEdgeTest, EmptyPageGivesNothing) {
  const SearchResult r = ParseKeywordSearchPage("", kRoot);
  EXPECT_TRUE(r.records.empty());
  EXPECT_TRUE(r.pages.empty());
}

}  // namespace
}  // namespace corvane
