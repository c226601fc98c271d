// The item and page patterns must be their texts byte for byte: one wrong space loses every
// record, so their sizes, line structure and easy-to-miss spaces are checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "text/codepage.h"
#include "text/regex_object.h"

namespace corvane {
namespace {

// One pattern's expected shape. The gap between gbk_bytes and characters counts the characters
// that take two bytes in GBK; for example, 862 - 853 gives 9 such characters in the listing item
// pattern.
struct PatternSize {
  const char* name;
  const Text& pattern;
  std::size_t gbk_bytes;
  std::size_t characters;
  int lines;
  int groups;
};

TEST(PatternTextsTest, SizesLinesAndGroupsAreExact) {
  const PatternSize cases[] = {
      {"taobao item", TaobaoItemPattern(), 136, 136, 1, 6},
      {"listing item", ListingItemPattern(), 862, 853, 15, 7},
      {"keyword item", KeywordSearchItemPattern(), 756, 741, 1, 9},
      {"quick query", QuickQueryPattern(), 191, 186, 1, 3},
      {"keyword pages", KeywordSearchPagePattern(), 43, 43, 1, 1},
      {"listing pages", ListingPagePattern(), 11, 11, 1, 1},
  };
  for (const PatternSize& c : cases) {
    SCOPED_TRACE(c.name);
    // The pattern is converted to GBK and the bytes are counted, so a character swapped for a
    // look-alike of another width shows up as a size change.
    EXPECT_EQ(Utf8ToGbk(c.pattern).bytes().size(), c.gbk_bytes);
    // Converting back to UTF-16 and counting the units gives the number of characters.
    EXPECT_EQ(GbkToUtf16(Utf8ToGbk(c.pattern)).size(), c.characters);
    // A one-line pattern holds no '\n', so the line count is the number of newlines plus one.
    EXPECT_EQ(std::count(c.pattern.begin(), c.pattern.end(), '\n') + 1, c.lines);
    EXPECT_EQ(c.pattern.find('\r'), Text::npos);
    EXPECT_EQ(c.pattern.find('\t'), Text::npos);
    // A trailing space before a line break would be invisible in the source, so none is allowed.
    EXPECT_EQ(c.pattern.find(" \n"), Text::npos);
    // Every opening parenthesis that is not escaped opens a group.
    int groups = 0;
    for (std::size_t i = 0; i < c.pattern.size(); ++i) {
      // A '(' preceded by a backslash is a literal parenthesis and is not counted as a group.
      if (c.pattern[i] == '(' && (i == 0 || c.pattern[i - 1] != '\\')) ++groups;
    }
    EXPECT_EQ(groups, c.groups);
    RegexObject regex;
    EXPECT_TRUE(regex.RunPattern(c.pattern, "", false, false, true));
  }
}

TEST(PatternTextsTest, ExactTextsOfTheShortPatterns) {
  EXPECT_EQ(TaobaoItemPattern(),
            R"~("raw_title":"(.+?)","pic_url":"(.+?)","detail_url":"(.+?)","view_price":"(.+?)",)~"
            R"~("view_fee":".+?","item_loc":"(.+?)","view_sales":"(.+?)")~");
  EXPECT_EQ(ListingPagePattern(), "page=(\\d+)\"");
  EXPECT_EQ(KeywordSearchPagePattern(), "<a href='/\\?m=search&a=index&k=.+?&p=(\\d+)'");
}

TEST(PatternTextsTest, ListingLinesHaveTheirIndentation) {
  const int indents[15] = {0, 20, 20, 24, 28, 28, 28, 24, 24, 28, 24, 24, 60, 56, 32};
  const Text& pattern = ListingItemPattern();
  std::size_t start = 0;
  for (int line = 0; line < 15; ++line) {
    // find returns npos on the last line, and min turns that into the end of the text, so the
    // fifteenth line runs to the end.
    const std::size_t end = std::min(pattern.find('\n', start), pattern.size());
    const Text text = pattern.substr(start, end - start);
    // The number of leading spaces must equal the expected indent. The message names the line,
    // counted from 1.
    EXPECT_EQ(text.find_first_not_of(' '), static_cast<std::size_t>(indents[line])) << line + 1;
    start = end + 1;
  }
  EXPECT_TRUE(pattern.ends_with(R"~(<i class="tmall" title="(.+?)")~"));
  EXPECT_NE(pattern.find(R"(<span class="old-price"><i>￥</i>.+?</span>)"), Text::npos);
}

TEST(PatternTextsTest, EasyToMissSpacesStand) {
  const Text& keyword = KeywordSearchItemPattern();
  // The space before "/>" is the easy one to miss here.
  EXPECT_TRUE(keyword.starts_with(R"~(d-src="(http://.+?\.jpg)" /></a></div>)~"));
  // Note the space before '>' in the class attribute.
  EXPECT_NE(keyword.find(R"(<span class="price-current" ><em>)"), Text::npos);
  EXPECT_TRUE(keyword.ends_with("<span >领商品券<br><em>省(\\d+)元"));
  const Text& quick = QuickQueryPattern();
  EXPECT_TRUE(quick.starts_with(R"(</div><dl class="q-ret-meta">)"));
  // Exactly six spaces follow the yen sign, as the quick query parser requires.
  EXPECT_TRUE(quick.ends_with("券后价 <strong>￥      (.+?)</strong>"));
  // The product search pattern contains no space at all.
  EXPECT_EQ(TaobaoItemPattern().find(' '), Text::npos);
}

}  // namespace
}  // namespace corvane
