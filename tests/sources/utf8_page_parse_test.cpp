// A UTF-8 page that reads back exactly through GBK gives every parser the same records, page
// numbers and quick query results as the page's GBK form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "support/source_test_support.h"
#include "text/gbk_tables.h"

namespace corvane {
namespace {

constexpr const char* kRoot = "http://127.0.0.1:9";

// Checks that every parser reads the UTF-8 page as its GBK form; returns how many records and
// quick query results the parsers found in all.
size_t ExpectSameResults(const std::string& utf8, const std::string& name) {
  EXPECT_TRUE(Utf8ReadsBackExactly(utf8)) << name;
  const Text gbk = Utf8ToGbk(utf8).bytes();
  const Utf8Page page{utf8};
  const auto taobao = ParseTaobaoPage(page);
  EXPECT_EQ(taobao, ParseTaobaoPage(gbk)) << name;
  size_t found = taobao.size();
  const auto listing = ParseListingPage(page, kRoot);
  const auto keyword = ParseKeywordSearchPage(page, kRoot);
  for (const auto& [ours, theirs] : {std::pair{&listing, ParseListingPage(gbk, kRoot)},
                                     std::pair{&keyword, ParseKeywordSearchPage(gbk, kRoot)}}) {
    EXPECT_EQ(ours->records, theirs.records) << name;
    EXPECT_EQ(ours->pages, theirs.pages) << name;
    found += ours->records.size();
  }
  const auto quick = ParseQuickQuery(page, kRoot);
  const auto quick_gbk = ParseQuickQuery(gbk, kRoot);
  EXPECT_EQ(quick.size(), quick_gbk.size()) << name;
  for (size_t k = 0; k < quick.size() && k < quick_gbk.size(); ++k) {
    EXPECT_EQ(quick[k].link, quick_gbk[k].link) << name;
    EXPECT_EQ(quick[k].struck_price, quick_gbk[k].struck_price) << name;
    EXPECT_EQ(quick[k].price_after_coupon, quick_gbk[k].price_after_coupon) << name;
  }
  return found + quick.size();
}

std::string Fixture(const std::string& name) {
  return testing::ReadFile(std::string(CORVANE_TEST_DATA) + "/" + name).value_or("");
}

TEST(Utf8PageParseTest, PagesOfEverySourceReadAsTheirGbkForm) {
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
  for (const auto& [name, page] : cases) EXPECT_GT(ExpectSameResults(page, name), 0u) << name;
}

TEST(Utf8PageParseTest, SavedProductSearchPages) {
  const std::string corpus = std::string(CORVANE_CORPUS_DIR) + "/taobao";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "corpus not present";
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string page = testing::ReadFile(entry.path().string()).value_or("");
    // A saved page with a character GBK lacks is read through its GBK form, as it must be.
    if (!Utf8ReadsBackExactly(page)) continue;
    ExpectSameResults(page, entry.path().filename().string());
  }
}

}  // namespace
}  // namespace corvane
