// The parsers read UTF-8 pages of every source, and a character whose GBK form ends in a byte
// that looks like ASCII starts no item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "support/source_test_support.h"

namespace corvane {
namespace {

constexpr const char* kRoot = "http://127.0.0.1:9";

// How many records and quick query results the parsers find in the page, in all.
size_t Found(std::string_view page) {
  return ParseTaobaoPageResult(page).records.size() + ParseListingPage(page, kRoot).records.size() +
         ParseKeywordSearchPage(page, kRoot).records.size() + ParseQuickQuery(page, kRoot).size();
}

std::string Fixture(const std::string& name) {
  return testing::ReadFile(std::string(CORVANE_TEST_DATA) + "/" + name).value_or("");
}

TEST(Utf8PageParseTest, PagesOfEverySourceGiveRecords) {
  const std::string base = kRoot;
  // "乨" is written 81 64 in GBK: its second byte is the "d" that a keyword card starts with.
  const std::string lookalike = "乨-src=\"http://a/b.jpg\" /></a></div>";
  const std::pair<std::string, std::string> cases[] = {
      {"product search", TaobaoSearchPage("毛衣", "default", 1, base)},
      {"listing", ListingPage("坚果", "sell", 2, base)},
      {"keyword search", KeywordSearchPage("茶叶", 1, base)},
      {"keyword search, look-alike start", lookalike + KeywordSearchPage("茶叶", 2, base)},
      {"quick query", QuickQueryPage("牛奶", base)},
      {"listing fixture", Fixture("listing_page.html")},
      {"keyword search fixture", Fixture("keyword_search_page.html")},
  };
  for (const auto& [name, page] : cases) EXPECT_GT(Found(page), 0u) << name;
  EXPECT_EQ(ParseKeywordSearchPage(lookalike + KeywordSearchPage("茶叶", 2, base), kRoot).records,
            ParseKeywordSearchPage(KeywordSearchPage("茶叶", 2, base), kRoot).records);
}

}  // namespace
}  // namespace corvane
