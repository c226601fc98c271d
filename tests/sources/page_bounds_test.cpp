// A page with more records than a real one keeps the first kMaxRecordsPerPage of them, says it was
// cut, and is read no further than that.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/search_result.h"
#include "sources/taobao_search.h"
#include "support/crowded_page.h"

namespace corvane {
namespace {

using testing::Crowded;
using testing::FirstItem;

// Both the sample generators and the parsers get this same base.
constexpr std::string_view kBase = "http://127.0.0.1:9";

// item_start is the text an item begins with on this source's page; OneItem cuts one item at it
// and Crowded builds the test pages around it.
struct Source {
  const char* name;
  std::string_view item_start;
  std::function<std::string(int page)> sample;  // a sample page (UTF-8)
  std::function<SearchResult(std::string_view page)> parse;
};

// The list is built once, on the first call, and each test reuses it.
const std::vector<Source>& Sources() {
  static const std::vector<Source> sources = {
      {"taobao", R"("raw_title":")",
       [](int page) { return TaobaoSearchPage("茶", "default", page, kBase, 100); },
       [](std::string_view p) { return ParseTaobaoPageResult(p); }},
      {"listing", R"(<img src=")",
       [](int page) { return ListingPage("茶", "t", page, kBase, 100); },
       [](std::string_view p) { return ParseListingPage(p, kBase); }},
      {"keyword", R"(d-src=")", [](int page) { return KeywordSearchPage("茶", page, kBase, 100); },
       [](std::string_view p) { return ParseKeywordSearchPage(p, kBase); }},
  };
  return sources;
}

// One item of the source's first sample page that gives a record on its own.
std::string OneItem(const Source& source) {
  // A slice is kept only when parsing it alone gives exactly one record; an empty result is caught
  // by the ASSERT in the first test.
  return FirstItem(source.sample(1), source.item_start,
                   [&](std::string_view slice) { return source.parse(slice).records.size() == 1; });
}

TEST(PageBoundsTest, KeepsAtMostTheBoundAndSaysWhenThePageHeldMore) {
  struct Case {
    int items;
    std::size_t records;
    bool truncated;
  };
  // The bound itself is not a cut: kMaxRecordsPerPage items give that many records with truncated
  // false, while one item more gives the same count with truncated true.
  const Case cases[] = {
      {44, 44, false},
      {kMaxRecordsPerPage, kMaxRecordsPerPage, false},
      {kMaxRecordsPerPage + 1, kMaxRecordsPerPage, true},
      {1000, kMaxRecordsPerPage, true},
  };
  for (const Source& source : Sources()) {
    const std::string item = OneItem(source);
    ASSERT_FALSE(item.empty()) << source.name;
    for (const Case& c : cases) {
      // The page repeats the one item c.items times, so each copy gives one record until the bound
      // is reached.
      const std::string page = Crowded("", source.item_start, item, c.items);
      const SearchResult result = source.parse(page);
      EXPECT_EQ(result.records.size(), c.records) << source.name << " " << c.items;
      EXPECT_EQ(result.truncated, c.truncated) << source.name << " " << c.items;
    }
  }
}

// The records kept are the page's first ones, in order, and the page links are all still read.
TEST(PageBoundsTest, KeepsTheFirstRecordsOfAPageOfAThousand) {
  for (const Source& source : Sources()) {
    std::string page;
    std::vector<ProductRecord> expected;
    std::vector<int> links;
    // Whole sample pages are appended until they hold at least 1000 records; no single piece may
    // be cut, so expected and links hold everything each piece gives, in order.
    for (int number = 1; expected.size() < 1000; ++number) {
      const std::string one = source.sample(number);
      const SearchResult alone = source.parse(one);
      ASSERT_FALSE(alone.truncated);
      expected.insert(expected.end(), alone.records.begin(), alone.records.end());
      links.insert(links.end(), alone.pages.begin(), alone.pages.end());
      page += one;
    }
    const SearchResult result = source.parse(page);
    // Only the first kMaxRecordsPerPage expected records should survive the parse of the joined
    // page.
    expected.resize(kMaxRecordsPerPage);
    EXPECT_EQ(result.records, expected) << source.name;
    EXPECT_TRUE(result.truncated) << source.name;
    // Every link of every piece must be present, so reading the page links does not stop at the
    // record bound.
    EXPECT_EQ(result.pages, links) << source.name;
  }
}

TEST(PageBoundsTest, QuickQueryKeepsAtMostTheBound) {
  // Each quick-query result begins with this text; ParseQuickQuery returns the records directly,
  // so only the count is checked.
  constexpr std::string_view kResultStart = R"(</div><dl class="q-ret-meta">)";
  const std::string item =
      FirstItem(QuickQueryPage("茶", kBase), kResultStart,
                [](std::string_view slice) { return ParseQuickQuery(slice, kBase).size() == 1; });
  ASSERT_FALSE(item.empty());
  const std::string answer = Crowded("", kResultStart, item, 1000);
  EXPECT_EQ(ParseQuickQuery(answer, kBase).size(), kMaxRecordsPerPage);
}

}  // namespace
}  // namespace corvane
