#include <gtest/gtest.h>

#include <vector>

#include "sources/coupon_listing.h"
#include "support/source_test_support.h"

namespace corvane {
namespace {

constexpr const char* kRoot = "http://127.0.0.1:9";

// The fixture holds four cards: a matching one, one with CRLF line ends, one whose last line has
// the class "taobao", and a second matching one; then page links of both kinds.
class ListingParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = testing::PageFixture("listing_page.html");
    ASSERT_FALSE(page_.empty());
    result_ = ParseListingPage(page_, kRoot);
  }
  Text page_;
  SearchResult result_;
};

TEST_F(ListingParseTest, OnlyExactCardsMatchInPageOrder) {
  ASSERT_EQ(result_.records.size(), 2u);
  EXPECT_EQ(result_.records[0][Field::kName], Text("三只松鼠 坚果礼盒"));
  EXPECT_EQ(result_.records[1][Field::kName], Text("100%纯棉 T恤"));
}

TEST_F(ListingParseTest, FieldsOfAMatchingCard) {
  ASSERT_FALSE(result_.records.empty());
  ProductRecord want;
  want[Field::kImageUrl] = "https://img.example.test/a.jpg";
  want[Field::kName] = Text("三只松鼠 坚果礼盒");
  want[Field::kOriginalPrice] = "29.9";
  want[Field::kCoupon] = "10";
  want[Field::kPriceAfterCoupon] = "19.8";
  want[Field::kPaymentCount] = "101277";
  want[Field::kOriginalUrl] = std::string(kRoot) + "/item?id=101";
  EXPECT_EQ(result_.records[0], want);  // region and coupon URL stay empty
}

TEST_F(ListingParseTest, AbsoluteAddressesStayAndOldPriceIsRead) {
  ASSERT_EQ(result_.records.size(), 2u);
  const ProductRecord& r = result_.records[1];
  EXPECT_EQ(r[Field::kImageUrl], "http://img.example.test/d.jpg");
  EXPECT_EQ(r[Field::kOriginalUrl], "http://shop.example.test/item?id=104");
  EXPECT_EQ(r[Field::kOriginalPrice], "60.50");
  EXPECT_EQ(r[Field::kPriceAfterCoupon], "45.50");
}

TEST_F(ListingParseTest, PageLinksClosedByAQuoteOnly) {
  // page=2" and page=4" count; page=3& does not; a number too large for a page is left out.
  EXPECT_EQ(result_.pages, (std::vector<int>{2, 4}));
}

TEST(ListingParseEdgeTest, EmptyOrForeignPageGivesNothing) {
  for (const char* page : {"", "<html><body>page=abc\"</body></html>"}) {
    const SearchResult r = ParseListingPage(page, kRoot);
    EXPECT_TRUE(r.records.empty());
    EXPECT_TRUE(r.pages.empty());
  }
}

TEST(ListingParseEdgeTest, CardWithWrongIndentationDoesNotMatch) {
  Text page = testing::PageFixture("listing_page.html");
  ASSERT_FALSE(page.empty());
  // One space fewer before the first card's goods-num line: only the other good card is left.
  const Text line = std::string(60, ' ') + "<span class=\"goods-num\">销量<b>101277";
  const std::size_t at = page.find(line);
  ASSERT_NE(at, Text::npos);
  page.erase(at, 1);
  const SearchResult r = ParseListingPage(page, kRoot);
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0][Field::kName], Text("100%纯棉 T恤"));
}

}  // namespace
}  // namespace corvane
