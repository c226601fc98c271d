// Whole searches against the sample site on a loopback port: address sent, page fetched, records
// and page numbers cut out. A stopped site stands for an unreachable host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "samplesite/sample_site.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "support/source_test_support.h"
#include "update/update_check.h"

namespace corvane {
namespace {

constexpr const char* kEncoded = "%E7%89%9B%E5%A5%B6%20a1";  // "牛奶 a1" as UTF-8

// Each test starts a fresh sample site on a loopback port and points both the product search base
// and the coupon root at it. The request log and cookie log therefore hold only that test's
// traffic.
class SearchEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT inside SetUp ends the test there if the site cannot start, so no request goes to
    // an empty base address.
    ASSERT_TRUE(site_.Start());
    config_.taobao_base = site_.BaseUrl();
    config_.coupon_root = site_.BaseUrl();
    // The fetch limits are in milliseconds: 2 s to connect and 10 s in total.
    config_.fetch.connect_timeout_ms = 2000;
    config_.fetch.total_timeout_ms = 10000;
  }
  // The one request the site received, as sent.
  std::string OnlyRequest() const {
    const std::vector<std::string> log = site_.RequestLog();
    // When the count is not exactly one, this returns a text such as "(0 requests)". That text can
    // never equal an expected path, so the check fails and shows the count.
    return log.size() == 1 ? log.front() : "(" + std::to_string(log.size()) + " requests)";
  }
  // Checks the fields every source fills in. The image and item addresses must come out absolute,
  // starting with http.
  static void ExpectWellFormed(const std::vector<ProductRecord>& records) {
    for (const ProductRecord& r : records) {
      EXPECT_FALSE(r[Field::kName].empty());
      EXPECT_TRUE(r[Field::kImageUrl].starts_with("http")) << r[Field::kImageUrl];
      EXPECT_TRUE(r[Field::kOriginalUrl].starts_with("http")) << r[Field::kOriginalUrl];
      EXPECT_FALSE(r[Field::kPaymentCount].empty());
    }
  }

  SampleSite site_;
  SourceConfig config_;
};

TEST_F(SearchEndToEndTest, ProductSearch) {
  const SearchResult result =
      Perform(TaobaoRequest(config_, Text("牛奶 a1"), TaobaoSort::kSales, 2));
  EXPECT_EQ(result.error, FetchError::kNone);
  // Page 2 of the product search is sent as the offset s=44.
  EXPECT_EQ(OnlyRequest(), std::string("/search?q=") + kEncoded + "&sort=sale-desc&s=44");
  // The site's two promoted items per page stand in member orders the pattern skips.
  EXPECT_EQ(result.records.size(),
            static_cast<std::size_t>(kProductSearchPageSize - kProductSearchPromoted));
  ExpectWellFormed(result.records);
  // The product search page yields records but no page numbers.
  EXPECT_TRUE(result.pages.empty());
  for (const ProductRecord& r : result.records) {
    EXPECT_TRUE(r[Field::kCoupon].empty());
    // No JSON escape may survive in an item address, so every captured value must have been
    // decoded.
    EXPECT_EQ(r[Field::kOriginalUrl].find("\\u"), Text::npos);
  }
}

TEST_F(SearchEndToEndTest, ListingSearch) {
  const SearchResult result =
      Perform(ListingRequest(config_, Text("牛奶 a1"), ListingSort::kPrice, 3));
  EXPECT_EQ(result.error, FetchError::kNone);
  EXPECT_EQ(OnlyRequest(), std::string("/dtk/?r=l&kw=") + kEncoded + "&cid=0&s=price&page=3");
  ASSERT_FALSE(result.records.empty());
  ExpectWellFormed(result.records);
  for (const ProductRecord& r : result.records) {
    EXPECT_FALSE(r[Field::kCoupon].empty());
    EXPECT_FALSE(r[Field::kPriceAfterCoupon].empty());
    EXPECT_FALSE(r[Field::kOriginalPrice].empty());
  }
  ASSERT_FALSE(result.pages.empty());
  // The highest page number the sample site's listing shows is 5.
  EXPECT_EQ(*std::max_element(result.pages.begin(), result.pages.end()), 5);
}

TEST_F(SearchEndToEndTest, KeywordSearch) {
  const SearchResult result = Perform(KeywordRequest(config_, Text("牛奶 a1"), 1));
  EXPECT_EQ(result.error, FetchError::kNone);
  EXPECT_EQ(OnlyRequest(), std::string("/?m=search&a=index&k=") + kEncoded + "&p=1");
  ASSERT_FALSE(result.records.empty());
  ExpectWellFormed(result.records);
  for (const ProductRecord& r : result.records) {
    // The site's relative coupon links are completed with the configured root, here the site's own
    // base address.
    EXPECT_TRUE(r[Field::kCouponUrl].starts_with(site_.BaseUrl() + "/quan/jump/id/"));
  }
  ASSERT_FALSE(result.pages.empty());
  EXPECT_EQ(*std::max_element(result.pages.begin(), result.pages.end()), 5);
}

TEST_F(SearchEndToEndTest, QuickQueryFillsAProductSearchRecord) {
  const QuickQueryResult result = QuickQuery(config_, Text("牛奶 a1"));
  EXPECT_EQ(result.error, FetchError::kNone);
  EXPECT_EQ(OnlyRequest(), std::string("/?m=q&a=index&k=") + kEncoded);
  ASSERT_FALSE(result.matches.empty());
  ProductRecord record;
  ApplyQuickQuery(record, result.matches);
  // Only the first match fills the record, so its price after coupon is the one written.
  EXPECT_EQ(record[Field::kPriceAfterCoupon], result.matches[0].price_after_coupon);
  EXPECT_TRUE(record[Field::kCouponUrl].starts_with("http"));
  EXPECT_FALSE(record[Field::kCoupon].empty());
}

// The cookie belongs to the product search's host: the coupon site and the update server get
// none, even when they are the same server under another name.
TEST_F(SearchEndToEndTest, CookieGoesToTheProductSearchOnly) {
  config_.fetch.cookie = "session=SECRET123";
  // Same port, other host name: the coupon site and the update check reach this server as
  // localhost, while the product search reaches it under its base address.
  const std::string other_name = "http://localhost:" + std::to_string(site_.port());
  config_.coupon_root = other_name;
  config_.update_base = other_name;
  EXPECT_EQ(Perform(TaobaoRequest(config_, Text("牛奶"), TaobaoSort::kDefault, 1)).error,
            FetchError::kNone);
  EXPECT_EQ(Perform(ListingRequest(config_, Text("牛奶"), ListingSort::kPrice, 1)).error,
            FetchError::kNone);
  EXPECT_EQ(Perform(KeywordRequest(config_, Text("牛奶"), 1)).error, FetchError::kNone);
  EXPECT_EQ(QuickQuery(config_, Text("牛奶")).error, FetchError::kNone);
  // A verdict other than kFailed shows that the update request reached the site, so it appears as
  // the fifth entry of the cookie log.
  EXPECT_NE(CheckVersion(config_).verdict, VersionCheck::Verdict::kFailed);
  // Entries follow the request order: product search, listing, keyword search, quick query, update
  // check. Only the first one carries the cookie.
  EXPECT_EQ(site_.CookieLog(), (std::vector<std::string>{"session=SECRET123", "", "", "", ""}));
}

TEST_F(SearchEndToEndTest, ErrorPageGivesNoRecords) {
  // The site answers with a not-found page. Neither records nor page numbers may be cut out of it.
  site_.SetMisbehaviour(Misbehaviour::kNotFound);
  const SearchResult result = Perform(KeywordRequest(config_, "x", 1));
  EXPECT_TRUE(result.records.empty());
  EXPECT_TRUE(result.pages.empty());
}

TEST_F(SearchEndToEndTest, ClosedPortReportsRefusal) {
  // Once the site is stopped, nothing listens on the port. Every source must report the refusal
  // rather than an empty success.
  site_.Stop();
  EXPECT_EQ(Perform(TaobaoRequest(config_, "x", TaobaoSort::kDefault, 1)).error,
            FetchError::kRefused);
  const SearchResult listing = Perform(ListingRequest(config_, "x", ListingSort::kSell, 1));
  EXPECT_EQ(listing.error, FetchError::kRefused);
  EXPECT_TRUE(listing.records.empty());
  EXPECT_EQ(Perform(KeywordRequest(config_, "x", 1)).error, FetchError::kRefused);
  EXPECT_EQ(QuickQuery(config_, "x").error, FetchError::kRefused);
}

// A default config has no coupon root, so the sources that use it report kBadAddress. This test
// needs no running site.
TEST(SearchConfigTest, UnsetCouponRootIsABadAddress) {
  const SourceConfig config;  // coupon root not configured
  EXPECT_EQ(Perform(ListingRequest(config, "x", ListingSort::kSell, 1)).error,
            FetchError::kBadAddress);
  EXPECT_EQ(QuickQuery(config, "x").error, FetchError::kBadAddress);
}

}  // namespace
}  // namespace corvane
