#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/coupon_keyword_search.h"
#include "support/source_test_support.h"

namespace corvane {
namespace {

constexpr const char* kRoot = "http://127.0.0.1:9";

// The fixture holds four cards, one a line: a matching one, one with an "https://" picture, one
// whose sold count is "1万+", and a second matching one; then page links.
class KeywordSearchParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = testing::PageFixture("keyword_search_page.html");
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
  want[Field::kName] = Text("良品铺子 肉脯 200g");
  want[Field::kOriginalPrice] = "39.9";
  want[Field::kCoupon] = "20";
  want[Field::kPriceAfterCoupon] = "19.9";
  want[Field::kPaymentCount] = "3588";
  want[Field::kOriginalUrl] = std::string(kRoot) + "/item/index/id/2001.html";
  want[Field::kCouponUrl] = std::string(kRoot) + "/quan/jump/id/9001.html";
  EXPECT_EQ(result_.records[0], want);
  EXPECT_EQ(result_.records[1][Field::kName], Text("第二张好卡"));
  EXPECT_EQ(result_.records[1][Field::kCouponUrl], std::string(kRoot) + "/quan/jump/id/9004.html");
}

TEST_F(KeywordSearchParseTest, PageLinksInPageOrder) {
  // The double-quoted link is not of the site's form and gives nothing.
  EXPECT_EQ(result_.pages, (std::vector<int>{2, 3, 12}));
}

TEST(KeywordSearchEdgeTest, OddCardOnTheSameLineDoesNotTakeTheNextCard) {
  // Cards joined on one line: the card whose sold count is no number gives no record, and the
  // card after it still gives its own, whole.
  const Text lines = testing::PageFixture("keyword_search_page.html");
  ASSERT_FALSE(lines.empty());
  const SearchResult apart = ParseKeywordSearchPage(lines, kRoot);
  Text joined = lines;
  const std::size_t third = joined.find("销量不是数字");
  ASSERT_NE(third, Text::npos);
  joined.erase(joined.find('\n', third), 1);  // join the third and fourth cards
  const SearchResult r = ParseKeywordSearchPage(joined, kRoot);
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records, apart.records);
  EXPECT_TRUE(r.records[1][Field::kName].ends_with(Text("第二张好卡")));
}

TEST(KeywordSearchEdgeTest, EmptyPageGivesNothing) {
  const SearchResult r = ParseKeywordSearchPage("", kRoot);
  EXPECT_TRUE(r.records.empty());
  EXPECT_TRUE(r.pages.empty());
}

}  // namespace
}  // namespace corvane
