/*
 * Builds the request address of each source from a keyword without fetching anything. The keyword
 * is percent-encoded in UTF-8, or in GBK when the config asks for it, and the source's sort word
 * and page are then added in a fixed order. The tests also check that sort words map back to their
 * enums and that the product search's page offset stays within an int.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/keyword_encoding.h"
#include "sources/taobao_search.h"
#include "support/source_test_support.h"

namespace corvane {
namespace {

// "牛奶 a1": Chinese, a space, a letter and a digit.
constexpr const char* kUtf8Encoded = "%E7%89%9B%E5%A5%B6%20a1";
// In this encoding each Chinese character takes two escaped bytes instead of three in UTF-8, while
// the space and "a1" are written the same way in both.
constexpr const char* kGbkEncoded = "%C5%A3%C4%CC%20a1";

// Loopback roots that only shape the address strings, since no test in this file opens a
// connection.
SourceConfig LoopbackConfig() {
  SourceConfig config;
  config.taobao_base = "https://127.0.0.1:9";
  config.coupon_root = "http://127.0.0.1:9";
  return config;
}

TEST(RequestAddressTest, KeywordIsPercentEncodedInTheChosenCharset) {
  EXPECT_EQ(EncodeKeyword(Text("牛奶 a1"), KeywordCharset::kUtf8), kUtf8Encoded);
  EXPECT_EQ(EncodeKeyword(Text("牛奶 a1"), KeywordCharset::kGbk), kGbkEncoded);
  EXPECT_EQ(EncodeKeyword("", KeywordCharset::kUtf8), "");
  // Reserved query characters are escaped, so a keyword cannot add parameters of its own to the
  // address.
  EXPECT_EQ(EncodeKeyword("a&b=c", KeywordCharset::kUtf8), "a%26b%3Dc");
}

TEST(RequestAddressTest, TaobaoPutsEachSortFragmentBetweenKeywordAndPageValue) {
  struct Case {
    TaobaoSort sort;
    const char* word;
    int page;
    const char* tail;
  };
  // The s value is (page - 1) * 44. Page 1 gives 0, page 10 gives 9 * 44 = 396, and page 100 gives
  // 99 * 44 = 4356.
  const Case cases[] = {
      {TaobaoSort::kDefault, "default", 1, "&sort=default&s=0"},
      {TaobaoSort::kPopularity, "renqi-desc", 2, "&sort=renqi-desc&s=44"},
      {TaobaoSort::kSales, "sale-desc", 3, "&sort=sale-desc&s=88"},
      {TaobaoSort::kCredit, "credit-desc", 10, "&sort=credit-desc&s=396"},
      {TaobaoSort::kPriceAsc, "price-asc", 49, "&sort=price-asc&s=2112"},
      {TaobaoSort::kPriceDesc, "price-desc", 100, "&sort=price-desc&s=4356"},
  };
  const SourceConfig config = LoopbackConfig();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(TaobaoSearchAddress(config, Text("牛奶 a1"), c.sort, c.page),
              std::string("https://127.0.0.1:9/search?q=") + kUtf8Encoded + c.tail);
    EXPECT_EQ(TaobaoSortFromWord(c.word), c.sort);
  }
  // Sort words are matched exactly, so a change of case or an empty word names no sort.
  EXPECT_EQ(TaobaoSortFromWord("Sale-desc"), std::nullopt);
  EXPECT_EQ(TaobaoSortFromWord(""), std::nullopt);
}

TEST(RequestAddressTest, TaobaoPageValueStaysWithinRange) {
  // Page 0 and negative pages give the same offset as page 1.
  EXPECT_EQ(TaobaoPageValue(0), 0);
  EXPECT_EQ(TaobaoPageValue(-5), 0);
  // The highest page whose product fits an int: INT_MAX / 44 = 48806446, less one page of 44.
  EXPECT_EQ(TaobaoPageValue(INT_MAX), 2147483580);
  // The page just past the highest one gives the same capped offset, so larger pages are clamped
  // rather than left to overflow.
  EXPECT_EQ(TaobaoPageValue(48806447), 2147483580);
}

TEST(RequestAddressTest, ListingSendsSortWordAndPage) {
  struct Case {
    ListingSort sort;
    const char* word;
  };
  const Case cases[] = {
      {ListingSort::kSell, "sell"}, {ListingSort::kPrice, "price"}, {ListingSort::kTime, "t"}};
  SourceConfig config = LoopbackConfig();
  for (const Case& c : cases) {
    EXPECT_EQ(ListingSortWord(c.sort), c.word);
    EXPECT_EQ(ListingSortFromWord(c.word), c.sort);
    EXPECT_EQ(ListingAddress(config, Text("牛奶 a1"), c.sort, 7),
              std::string("http://127.0.0.1:9/dtk/?r=l&kw=") + kUtf8Encoded + "&cid=0&s=" + c.word +
                  "&page=7");
  }
  EXPECT_EQ(ListingSortFromWord("renqi"), std::nullopt);
  // LoopbackConfig leaves the coupon charset at its default, which produces the UTF-8 form.
  // Switching it to GBK changes only the kw value.
  config.coupon_charset = KeywordCharset::kGbk;
  EXPECT_EQ(ListingAddress(config, Text("牛奶 a1"), ListingSort::kSell, 1),
            std::string("http://127.0.0.1:9/dtk/?r=l&kw=") + kGbkEncoded + "&cid=0&s=sell&page=1");
}

TEST(RequestAddressTest, KeywordSearchAndQuickQueryAddresses) {
  const SourceConfig config = LoopbackConfig();
  EXPECT_EQ(KeywordSearchAddress(config, Text("牛奶 a1"), 12),
            std::string("http://127.0.0.1:9/?m=search&a=index&k=") + kUtf8Encoded + "&p=12");
  // The quick query carries no page parameter, unlike the keyword search, which ends in &p=.
  EXPECT_EQ(QuickQueryAddress(config, Text("牛奶 a1")),
            std::string("http://127.0.0.1:9/?m=q&a=index&k=") + kUtf8Encoded);
}

}  // namespace
}  // namespace corvane
