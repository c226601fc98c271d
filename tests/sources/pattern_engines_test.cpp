// The program's patterns give the same groups whichever engine takes them out of a match, on
// the saved product search pages, the fixtures and the sample site's pages; and the fast engine
// is the one that does the work.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/pattern_matches.h"
#include "sources/taobao_search.h"
#include "support/corpus.h"
#include "support/source_test_support.h"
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
  const std::filesystem::path corpus = test_corpus::CorpusPath("taobao");
  // Without the corpus the generated pages are still compared; in CI it must be there.
  if (test_corpus::RunningInCi()) {
    EXPECT_TRUE(std::filesystem::exists(corpus)) << corpus;
  }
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
  };
  int matches = 0;
  for (const Page& page : Pages()) {
    ASSERT_FALSE(page.utf8.empty()) << page.name;
    // The engines read the page as a fetch hands it over: through GBK.
    const std::string subject = Utf8ThroughGbk(page.utf8);
    for (const PatternCase& p : patterns) {
      SCOPED_TRACE(page.name + " / " + p.name);
      std::vector<std::string> subjects{subject};
      if (!p.item_start.empty()) {
        for (std::string_view slice : ItemSlices(subject, p.item_start)) {
          subjects.emplace_back(slice);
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

namespace corvane {
namespace {

// Pages made against each pattern: many items or links that are each right but their last
// piece (and one of complete items). Every search starts at an occurrence of the text the
// pattern begins with, and none is made where no occurrence is left, so an item takes one
// search however the page is laid out; and the engines agree on every page.
TEST(PatternEngines, AdversarialPagesTakeOneSearchAnItem) {
  constexpr int kItems = 300;
  std::string lacking_sales;
  for (int i = 0; i < kItems; ++i) {
    lacking_sales += R"({"raw_title":"t)" + std::to_string(i) +
                     R"(","pic_url":"//p","detail_url":"//d","view_price":"1","view_fee":"0",)"
                     R"("item_loc":"x","comment_count":"5"},)";
  }
  const std::string complete = [&] {
    std::string out;
    for (int i = 0; i < kItems; ++i) {
      out += R"({"raw_title":"t","pic_url":"//p","detail_url":"//d","view_price":"1",)"
             R"("view_fee":"0","item_loc":"x","view_sales":"5"},)";
    }
    return out;
  }();
  auto repeat = [](const std::string& unit) {
    std::string out;
    for (int i = 0; i < kItems; ++i) out += unit;
    return out;
  };
  auto replace = [](std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
    }
    return text;
  };
  const std::string listing = replace(ListingPage("milk", "sell", 1, kBase, 5),
                                      R"(<i class="tmall" title=")", R"(<i class="tmall" x=")");
  const std::string keyword =
      replace(KeywordSearchPage("milk", 1, kBase, 5), "领商品券<br><em>省", "领商品券<br><em>减");
  struct Case {
    const char* name;
    const Text& pattern;
    std::string page;       // UTF-8
    std::string_view item;  // what each item or link starts with, as the search sees it
    bool item_by_item;      // searched item by item, as the source does
  };
  const Case cases[] = {
      {"taobao item", TaobaoItemPattern(), lacking_sales, R"("raw_title":")", true},
      {"taobao item, every item complete", TaobaoItemPattern(), complete, R"("raw_title":")", true},
      {"listing item", ListingItemPattern(), repeat(listing), R"(<img src=")", false},
      {"keyword item", KeywordSearchItemPattern(), repeat(keyword), R"(d-src=")", true},
      {"quick query", QuickQueryPattern(),
       repeat(R"(</div><dl class="q-ret-meta"><dt><a href="/q" title="t" target="_blank">)"),
       R"(</div><dl class="q-ret-meta">)", true},
      {"listing pages", ListingPagePattern(), repeat(R"(<a href="?page=12" x="page=34 )"),
       "page=", false},
      {"keyword pages", KeywordSearchPagePattern(),
       repeat("<a href='/?m=search&a=index&k=x&p=12 ") + "'", "<a href='/?m=search", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = Utf8ThroughGbk(c.page);
    std::vector<std::string> subjects;
    if (c.item_by_item) {
      for (std::string_view slice : ItemSlices(page, c.item)) subjects.emplace_back(slice);
    } else {
      subjects.push_back(page);
    }
    int items = 0;
    for (size_t at = c.page.find(c.item); at != std::string::npos;
         at = c.page.find(c.item, at + 1)) {
      ++items;
    }
    ASSERT_GE(items, kItems);
    int searches = 0;
    for (const std::string& s : subjects) {
      SearchCounts counts;
      const auto fastest =
          MatchSpans(c.pattern, s, false, false, true, GroupEngine::kFastest, &counts);
      const auto linear = MatchSpans(c.pattern, s, false, false, true, GroupEngine::kLinearOnly);
      ASSERT_TRUE(fastest && linear);
      ASSERT_EQ(*fastest, *linear);
      searches += counts.searches;
    }
    EXPECT_LE(searches, items);
  }
}

}  // namespace
}  // namespace corvane
