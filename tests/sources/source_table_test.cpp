// The source table: each row reaches its own host, reads its own pages, and is found by its word.
#include "sources/source_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"

namespace corvane {
namespace {

constexpr std::string_view kProductSearch = "http://127.0.0.1:9";
constexpr std::string_view kCouponSite = "http://127.0.0.1:8";

SourceConfig LoopbackConfig() {
  SourceConfig config;
  config.taobao_base = kProductSearch;
  config.coupon_root = kCouponSite;
  return config;
}

// A sample page of each source, as the sample site serves it.
std::string SamplePage(SourceId id) {
  switch (id) {
    case SourceId::kTaobao:
      return TaobaoSearchPage("牛奶", "default", 1, kProductSearch);
    case SourceId::kListing:
      return ListingPage("牛奶", "t", 1, kCouponSite);
    case SourceId::kKeyword:
      break;
  }
  return KeywordSearchPage("牛奶", 1, kCouponSite);
}

TEST(SourceTableTest, RowsStandInTheOrderOfTheirIdsAndAreFoundByTheirWords) {
  std::size_t index = 0;
  for (const SourceRow& row : AllSources()) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(static_cast<std::size_t>(row.id), index++);
    EXPECT_EQ(&SourceRowOf(row.id), &row);
    EXPECT_EQ(SourceFromWord(row.word), row.id);
    EXPECT_EQ(SourceWord(row.id), row.word);
    // A source with sorts names two of them; one without names none.
    EXPECT_EQ(KnowsSort(row, row.search_sort), !row.sorts.empty());
    EXPECT_EQ(KnowsSort(row, row.overall_sort), !row.sorts.empty());
    EXPECT_EQ(row.search_sort.empty(), row.sorts.empty());
  }
  EXPECT_EQ(SourceWords(), (std::vector<std::string_view>{"taobao", "listing", "keyword"}));
  for (const std::string_view word : {"quick", "", "Taobao", "taobao "}) {
    EXPECT_EQ(SourceFromWord(word), std::nullopt) << word;
  }
}

TEST(SourceTableTest, EachRowAsksItsHostAndReadsItsOwnPages) {
  const SourceConfig config = LoopbackConfig();
  for (const SourceRow& row : AllSources()) {
    SCOPED_TRACE(row.word);
    const SourceRequest<SearchResult> request = row.request(config, "牛奶", row.overall_sort, 2);
    const std::string_view host =
        row.host == SourceHost::kProductSearch ? kProductSearch : kCouponSite;
    EXPECT_TRUE(request.address.starts_with(std::string(host) + "/")) << request.address;
    // A word the source does not know asks in its overall ranking.
    EXPECT_EQ(row.request(config, "牛奶", "no-such-sort", 2).address, request.address);
    for (const std::string_view sort : row.sorts) {
      EXPECT_NE(row.request(config, "牛奶", sort, 2).address.find("=" + std::string(sort) + "&"),
                std::string::npos)
          << sort;
    }

    // The saved page reads as the fetched one does, and only this row reads it.
    const std::string page = SamplePage(row.id);
    const SearchResult parsed = row.parse(page, kCouponSite);
    EXPECT_FALSE(parsed.records.empty());
    SearchResult fetched;
    request.parse(page, fetched);
    EXPECT_EQ(fetched.records, parsed.records);
    EXPECT_EQ(fetched.pages, parsed.pages);
    for (const SourceRow& other : AllSources()) {
      if (other.id == row.id) continue;
      EXPECT_TRUE(other.parse(page, kCouponSite).records.empty()) << other.word;
    }
  }
}

TEST(SourceTableTest, OneOfListsWordsAsASentenceDoes) {
  struct Case {
    std::vector<std::string_view> words;
    std::string_view text;
  };
  const Case cases[] = {
      {{}, ""},
      {{"t"}, "t"},
      {{"sell", "t"}, "sell or t"},
      {{"taobao", "listing", "keyword", "quick"}, "taobao, listing, keyword or quick"},
  };
  for (const Case& c : cases) EXPECT_EQ(OneOf(c.words), c.text);
}

}  // namespace
}  // namespace corvane
