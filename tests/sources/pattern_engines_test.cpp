// The program's patterns give the same groups whichever engine takes them out of a match, on
// the saved product search pages, the fixtures and the sample site's pages; and the fast engine
// is the one that does the work.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "source_test_support.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/pattern_matches.h"
#include "sources/taobao_search.h"
#include "text/regex_engine.h"

namespace corvane {
namespace {

constexpr std::string_view kBase = "http://127.0.0.1:8080";

struct Page {
  std::string name;
  std::string utf8;
};

std::vector<Page> Pages() {
  std::vector<Page> pages;
  const std::filesystem::path corpus = std::filesystem::path(CORVANE_CORPUS_DIR) / "taobao";
  if (std::filesystem::exists(corpus)) {
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
      pages.push_back({entry.path().filename().string(),
                       testing::ReadFile(entry.path().string()).value_or("")});
    }
  }
  for (const char* fixture : {"listing_page.html", "keyword_search_page.html"}) {
    pages.push_back(
        {fixture, testing::ReadFile(std::string(CORVANE_TEST_DATA) + "/" + fixture).value_or("")});
  }
  pages.push_back({"generated product search", TaobaoSearchPage("milk", "default", 1, kBase)});
  pages.push_back({"generated listing", ListingPage("milk", "sell", 2, kBase)});
  pages.push_back({"generated keyword search", KeywordSearchPage("milk", 2, kBase)});
  pages.push_back({"generated quick query", QuickQueryPage("milk", kBase)});
  return pages;
}

struct PatternCase {
  const char* name;
  const Text& pattern;
  std::string_view item_start;  // searched item by item when not empty, as the source does
};

TEST(PatternEngines, ProgramPatternsGiveTheSameGroupsOnEveryPage) {
  const PatternCase patterns[] = {
      {"taobao item", TaobaoItemPattern(), R"("raw_title":")"},
      {"listing item", ListingItemPattern(), ""},
      {"keyword item", KeywordSearchItemPattern(), R"(d-src=")"},
      {"quick query", QuickQueryPattern(), R"(</div><dl class="q-ret-meta">)"},
      {"keyword pages", KeywordSearchPagePattern(), ""},
      {"listing pages", ListingPagePattern(), ""},
      {"digits", DigitPattern(), ""},
  };
  int matches = 0;
  for (const Page& page : Pages()) {
    ASSERT_FALSE(page.utf8.empty()) << page.name;
    // The engines read the page as RegexObject hands it over: through GBK.
    const Text gbk = Utf8ToGbk(page.utf8);
    const std::string subject = GbkToUtf8(gbk);
    for (const PatternCase& p : patterns) {
      SCOPED_TRACE(page.name + " / " + p.name);
      std::vector<std::string> subjects{subject};
      if (!p.item_start.empty()) {
        for (std::string_view slice : ItemSlices(gbk, p.item_start)) {
          subjects.push_back(GbkToUtf8(slice));
        }
      }
      for (const std::string& s : subjects) {
        SearchCounts counts;
        const auto linear = MatchSpans(p.pattern, s, false, false, true, GroupEngine::kLinearOnly);
        const auto fastest =
            MatchSpans(p.pattern, s, false, false, true, GroupEngine::kFastest, &counts);
        ASSERT_TRUE(linear && fastest);
        ASSERT_EQ(*linear, *fastest);
        matches += counts.matches;
        // Item by item, each match is short and the fast engine takes every one.
        if (&s != &subjects.front() || p.item_start.empty()) {
          EXPECT_EQ(counts.groups_by_backtracking, counts.matches);
        }
      }
    }
  }
  EXPECT_GT(matches, 500);  // the pages do hold records
}

}  // namespace
}  // namespace corvane
