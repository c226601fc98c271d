// Pages whose links are javascript:, file:, relative or enormous: every source still gives its
// records, and no record or quick query match carries an address other than http(s), so none
// can reach the browser through a row command.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "sources/address_completion.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "support/source_test_support.h"
#include "text/codepage.h"

namespace corvane {
namespace {

constexpr std::string_view kRoot = "http://127.0.0.1:9";

struct Parsed {
  std::size_t items = 0;
  std::vector<Text> addresses;
};

Parsed FromRecords(const std::vector<ProductRecord>& records) {
  Parsed parsed{records.size(), {}};
  for (const ProductRecord& r : records) {
    for (Field f : {Field::kImageUrl, Field::kOriginalUrl, Field::kCouponUrl}) {
      parsed.addresses.push_back(r[f]);
    }
  }
  return parsed;
}

// Each source: its page with every absolute address starting with `base`, parsed.
const struct Source {
  const char* name;
  bool pattern_takes_any_link;  // else cards whose links have another form do not match at all
  std::function<Parsed(const std::string& base)> parse;
} kSources[] = {
    {"product search", true,
     [](const std::string& base) {
       return FromRecords(
           ParseTaobaoPageResult(testing::Fetched(TaobaoSearchPage("dress", "default", 1, base)))
               .records);
     }},
    {"listing", true,
     [](const std::string& base) {
       return FromRecords(
           ParseListingPage(testing::Fetched(ListingPage("dress", "sell", 1, base)), kRoot)
               .records);
     }},
    {"keyword search", false,
     [](const std::string& base) {
       return FromRecords(
           ParseKeywordSearchPage(testing::Fetched(KeywordSearchPage("dress", 1, base)), kRoot)
               .records);
     }},
    {"quick query", true,
     [](const std::string& base) {
       Parsed parsed;
       for (const QuickQueryMatch& m :
            ParseQuickQuery(testing::Fetched(QuickQueryPage("dress", base)), kRoot)) {
         ++parsed.items;
         parsed.addresses.push_back(m.link);
       }
       return parsed;
     }},
};

TEST(CapturedAddressTest, OnlyWebAddressesReachTheRecords) {
  const std::string enormous = "http://127.0.0.1:9/" + std::string(kMaxAddressLength, 'a');
  for (const Source& source : kSources) {
    const Parsed normal = source.parse(std::string(kRoot));
    ASSERT_GT(normal.items, 0u) << source.name;
    // The addresses the page gives under its base are those that change with it; the others
    // (site-relative links, completed with the site root) stay. A refused base empties the
    // former and keeps the latter.
    const Parsed moved = source.parse("http://127.0.0.2:9");
    ASSERT_EQ(moved.addresses.size(), normal.addresses.size()) << source.name;
    std::vector<Text> refused(normal.addresses.size());
    for (std::size_t i = 0; i < refused.size(); ++i) {
      if (normal.addresses[i] == moved.addresses[i]) refused[i] = normal.addresses[i];
    }
    for (const std::string& base :
         {std::string("javascript:alert(1)//"), std::string("JavaScript:void(0);"),
          std::string("file:///etc"), std::string("data:text/html,"), std::string("relative"),
          std::string("ftp://127.0.0.1"), enormous}) {
      SCOPED_TRACE(std::string(source.name) + " " + base.substr(0, 30));
      const Parsed parsed = source.parse(base);
      if (source.pattern_takes_any_link) {
        EXPECT_EQ(parsed.items, normal.items);
        EXPECT_EQ(parsed.addresses, refused);
        continue;
      }
      EXPECT_LE(parsed.items, normal.items);
      for (const Text& address : parsed.addresses) {
        EXPECT_NE(std::find(refused.begin(), refused.end(), address), refused.end())
            << address.substr(0, 60);
      }
    }
  }
}

}  // namespace
}  // namespace corvane
