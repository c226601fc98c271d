// The generated pages meet the source patterns the way real pages do: every product the page
// shows as matchable gives one record with its own values, the items real pages carry that the
// patterns skip are skipped, page links give their numbers, and the sort choices really sort.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "support/source_test_support.h"
#include "text/codepage.h"

namespace corvane {
namespace {

// Pages and parsers are given the same base, so every expected address below is built by prefixing
// it.
constexpr std::string_view kBase = "http://127.0.0.1:8123";
// The page count the generators are told exists: page 6 lies past it, and the quick query's title
// search spans this many product search pages.
constexpr int kPages = 5;

// Renders a sales count the way the product search page shows it. Below 10000 it is the digits
// themselves. Otherwise it is the ten-thousands with one truncated decimal: 12345 gives
// 12345/10000 = 1 and 12345/1000 % 10 = 2, so "1.2" and then the suffix.
std::string SalesText(int sales) {
  if (sales < 10000) return std::to_string(sales) + "人付款";
  return std::to_string(sales / 10000) + "." + std::to_string(sales / 1000 % 10) + "万+人付款";
}

// The search resumes one byte after each hit, not after the whole match, so overlapping
// occurrences are counted too.
std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ProductSearchPage, EveryOrganicItemGivesItsOwnRecordAndPromotedItemsAreSkipped) {
  const std::string keyword = "保温 杯";  // a space, as users type
  const std::string page = TaobaoSearchPage(keyword, "default", 2, kBase, kPages);
  // Only the page size minus the promoted items is asked for: those are the items the parser
  // should return, while the promoted ones sit on the page but give no record.
  const auto products = SamplePageProducts(keyword, SampleSource::kProductSearch, "default", 2,
                                           kProductSearchPageSize - kProductSearchPromoted, kPages);

  // The page looks like a real one: 44 items, highlighted titles, escaped addresses.
  EXPECT_NE(page.find("g_page_config = {\"pageName\":\"mainsrp\""), std::string::npos);
  EXPECT_EQ(Count(page, "\"raw_title\":"), 44u);
  EXPECT_EQ(Count(page, "\"view_sales\":"), 42u);
  EXPECT_NE(page.find("\\u003cspan class\\u003dH\\u003e保温 杯\\u003c\\/span\\u003e"),
            std::string::npos);
  EXPECT_NE(page.find("\"pic_url\":\"http:\\/\\/127.0.0.1:8123\\/img\\/"), std::string::npos);
  EXPECT_NE(page.find("\\u0026ns\\u003d1\""), std::string::npos);
  // The page data is well-formed JSON with the items where a page script expects them.
  const auto start = page.find("g_page_config = ") + 16;
  const auto config = nlohmann::json::parse(page.substr(start, page.find(";\n", start) - start));
  EXPECT_EQ(config["mods"]["itemlist"]["data"]["auctions"].size(), 44u);
  EXPECT_EQ(config["mods"]["itemlist"]["data"]["auctions"][0]["raw_title"], products[0].Title());

  // Records and products are compared by index, so the parser must keep page order and give
  // exactly one record per organic item.
  const auto records = ParseTaobaoPageResult(testing::Fetched(page)).records;
  ASSERT_EQ(records.size(), products.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const SampleProduct& p = products[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i][Field::kName], Text(p.Title()));  // raw_title: no highlight markup
    EXPECT_EQ(records[i][Field::kOriginalPrice], FormatCents(p.price_cents, false));
    EXPECT_EQ(records[i][Field::kRegion], Text(p.region));
    EXPECT_EQ(records[i][Field::kPaymentCount], Text(SalesText(p.sales)));
    EXPECT_EQ(records[i][Field::kOriginalUrl],
              std::string(kBase) + "/item?id=" + std::to_string(p.id) + "&ns=1");
    // The picture number and extension vary by product, so only the prefix and one of two endings
    // are checked.
    const Text& picture = records[i][Field::kImageUrl];
    EXPECT_TRUE(picture.starts_with(std::string(kBase) + "/img/p")) << picture;
    EXPECT_TRUE(picture.ends_with(".jpg") || picture.ends_with(".png")) << picture;
  }
}

TEST(ListingPage, TmallCardsGiveRecordsOtherShopsAndPageLinksWithMoreKeysDoNot) {
  const std::string keyword = "茶";
  const std::string page = ListingPage(keyword, "sell", 2, kBase, kPages);
  const auto products = SamplePageProducts(keyword, SampleSource::kCouponListing, "sell", 2,
                                           kListingPageSize, kPages);
  // Only cards with p.tmall set should give records. The assert below makes sure the fixture holds
  // at least one other card, or the skipping would go untested.
  std::vector<SampleProduct> tmall;
  std::copy_if(products.begin(), products.end(), std::back_inserter(tmall),
               [](const SampleProduct& p) { return p.tmall; });
  ASSERT_LT(tmall.size(), products.size()) << "the fixture needs a card the pattern skips";
  // Line ends in the generated listing are bare newlines only.
  EXPECT_EQ(page.find('\r'), std::string::npos);

  const SearchResult result = ParseListingPage(testing::Fetched(page), kBase);
  ASSERT_EQ(result.records.size(), tmall.size());
  for (std::size_t i = 0; i < tmall.size(); ++i) {
    const SampleProduct& p = tmall[i];
    const ProductRecord& r = result.records[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r[Field::kName], Text(p.Title()));
    // Listing cards are checked with FormatCents' second argument true, whereas the product search
    // records above use false.
    EXPECT_EQ(r[Field::kPriceAfterCoupon], FormatCents(p.PriceAfterCouponCents(), true));
    EXPECT_EQ(r[Field::kCoupon], std::to_string(p.coupon_yuan));
    EXPECT_EQ(r[Field::kPaymentCount], std::to_string(p.sales));
    EXPECT_EQ(r[Field::kOriginalPrice], FormatCents(p.price_cents, true));
    EXPECT_EQ(r[Field::kImageUrl], std::string(kBase) + "/img/p" + std::to_string(p.picture) + "-" +
                                       std::to_string(p.id) + ".jpg");
  }
  // Links 1, 3, 4, 5; the previous and next links put "&from=..." after their digits.
  EXPECT_EQ(result.pages, (std::vector<int>{1, 3, 4, 5}));
  // Page 2 has no link to itself, so the numbers are 1, 3, 4 and 5. The next link also points at
  // 3, but the key after its digits keeps it out of `pages`.
  EXPECT_NE(page.find("&page=3&from=next\""), std::string::npos);
}

TEST(KeywordSearchPage, CardsWithDigitSalesGiveRecordsAndPageLinksGiveNumbers) {
  const std::string keyword = "手机壳";
  const std::string page = KeywordSearchPage(keyword, 3, kBase, kPages);
  const auto products = SamplePageProducts(keyword, SampleSource::kCouponSearch, "", 3,
                                           kKeywordSearchPageSize, kPages);
  // Cards with 10000 or more sales show a figure ending in 万 instead of digits, and the pattern
  // skips them. The assert and the find below check that the page really has such a card.
  std::vector<SampleProduct> digits;
  std::copy_if(products.begin(), products.end(), std::back_inserter(digits),
               [](const SampleProduct& p) { return p.sales < 10000; });
  ASSERT_LT(digits.size(), products.size()) << "the fixture needs a card the pattern skips";
  EXPECT_NE(page.find("万</em>"), std::string::npos);

  const SearchResult result = ParseKeywordSearchPage(testing::Fetched(page), kBase);
  ASSERT_EQ(result.records.size(), digits.size());
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const SampleProduct& p = digits[i];
    const ProductRecord& r = result.records[i];
    const std::string id = std::to_string(p.id);
    SCOPED_TRACE(i);
    EXPECT_EQ(r[Field::kName], Text(p.Title()));
    EXPECT_EQ(r[Field::kPaymentCount], std::to_string(p.sales));
    EXPECT_EQ(r[Field::kOriginalPrice], FormatCents(p.price_cents, true));
    EXPECT_EQ(r[Field::kCoupon], std::to_string(p.coupon_yuan));
    EXPECT_EQ(r[Field::kImageUrl],
              std::string(kBase) + "/img/p" + std::to_string(p.picture) + "-" + id + ".jpg");
    EXPECT_EQ(r[Field::kOriginalUrl], std::string(kBase) + "/item/index/id/" + id + ".html");
  }
  // On page 3 of 5 the parser yields the previous link (2), then the numbers without the current
  // page (1, 2, 4, 5), then the next link (4). Page order is kept and repeats are included.
  EXPECT_EQ(result.pages, (std::vector<int>{2, 1, 2, 4, 5, 4}));  // previous, numbers, next
}

TEST(QuickQueryPage, EveryResultMatchesWithSixSpacesAfterTheYenSign) {
  for (const std::string keyword : {"茶", "保温杯", "良选热卖茶经典款"}) {
    SCOPED_TRACE(keyword);
    const std::string page = QuickQueryPage(keyword, kBase);
    const auto matches = ParseQuickQuery(testing::Fetched(page), kBase);
    const int count = static_cast<int>(Count(page, "<dl class=\"q-ret-meta\">"));
    ASSERT_GE(count, 1);
    ASSERT_EQ(matches.size(), static_cast<std::size_t>(count));
    // The title of a product search product finds that product, with a coupon of the quick
    // query's own; another keyword finds products of the quick query's own.
    const auto titled =
        SearchProductsTitled(keyword, (kProductSearchPageSize - kProductSearchPromoted) * kPages);
    const bool found = !titled.empty();
    EXPECT_EQ(found, keyword == "良选热卖茶经典款");
    // A found title yields that product search product; any other keyword yields the quick query's
    // own catalog, at least as long as the match count.
    const auto products = found ? titled : SampleCatalog(keyword, SampleSource::kQuickQuery, count);
    ASSERT_GE(products.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const SampleProduct& p = products[static_cast<std::size_t>(i)];
      EXPECT_EQ(matches[i].link,
                std::string(kBase) + "/quan/jump/id/" + std::to_string(p.id) + ".html");
      EXPECT_EQ(matches[i].struck_price, FormatCents(p.price_cents, true));
      // A found product carries the quick query's own coupon, so only its effect, a lower price,
      // is checked and not an exact figure.
      if (found) {
        EXPECT_LT(std::stod(matches[i].price_after_coupon), std::stod(matches[i].struck_price));
      } else {
        EXPECT_EQ(matches[i].price_after_coupon, FormatCents(p.PriceAfterCouponCents(), true));
      }
    }
  }
}

// The coupon sources list products of the product search under its ids and titles, each with a
// coupon of its own, and the quick query finds such a product by its title.
TEST(CouponSitePages, ListProductSearchProductsAndTheQuickQueryFindsThemByTitle) {
  const std::string keyword = "毛巾";
  const auto search = ParseTaobaoPageResult(
                          testing::Fetched(TaobaoSearchPage(keyword, "default", 1, kBase, kPages)))
                          .records;
  std::map<Text, ProductRecord> by_url;
  for (const ProductRecord& r : search) by_url[r[Field::kOriginalUrl]] = r;
  // Coupon-site records carry /id/<id>.html addresses. This rebuilds the product search address
  // from them, so that records from both sites can be joined: .../id/5823.html gives kBase +
  // /item?id=5823&ns=1.
  const auto search_url_of = [](const ProductRecord& r) {
    const Text& url = r[Field::kOriginalUrl];
    const auto id = url.substr(url.find("/id/") + 4);
    return std::string(kBase) + "/item?id=" + id.substr(0, id.find('.')) + "&ns=1";
  };
  const SearchResult listing =
      ParseListingPage(testing::Fetched(ListingPage(keyword, "t", 1, kBase, kPages)), kBase);
  const SearchResult cards =
      ParseKeywordSearchPage(testing::Fetched(KeywordSearchPage(keyword, 1, kBase, kPages)), kBase);
  int shared = 0;
  std::map<std::string, Text> listing_coupons;  // by the product search address
  int coupons_differ = 0;
  // The listing is walked first, so its coupons are on hand when the keyword search cards come to
  // be compared.
  for (const SearchResult* page : {&listing, &cards}) {
    for (const ProductRecord& r : page->records) {
      const auto found = by_url.find(search_url_of(r));
      if (found == by_url.end()) continue;
      ++shared;
      EXPECT_EQ(r[Field::kName], found->second[Field::kName]);
      // Prices are compared as numbers because the sites format them differently.
      EXPECT_EQ(std::stod(r[Field::kOriginalPrice]),
                std::stod(found->second[Field::kOriginalPrice]));
      if (page == &listing) {
        listing_coupons[found->first] = r[Field::kCoupon];
      } else if (const auto listed = listing_coupons.find(found->first);
                 listed != listing_coupons.end()) {
        // The bool adds one for each product whose two coupon sites give different coupons.
        coupons_differ += listed->second != r[Field::kCoupon];
      }
    }
  }
  EXPECT_GE(shared, 10);
  EXPECT_GT(coupons_differ, 0) << "each coupon source gives its own coupon";

  // The quick query of a product search title answers with that product first, under its id.
  for (std::size_t i = 0; i < 5; ++i) {
    const ProductRecord& r = search[i];
    const auto matches =
        ParseQuickQuery(testing::Fetched(QuickQueryPage(r[Field::kName], kBase)), kBase);
    ASSERT_FALSE(matches.empty());
    const Text& url = r[Field::kOriginalUrl];
    // Takes the text between "id=" and the first '&': item?id=5823&ns=1 gives 5823.
    const Text id = url.substr(url.find("id=") + 3, url.find('&') - url.find("id=") - 3);
    const auto own = std::find_if(matches.begin(), matches.end(), [&](const QuickQueryMatch& m) {
      return m.link == std::string(kBase) + "/quan/jump/id/" + id + ".html";
    });
    ASSERT_NE(own, matches.end()) << i;
    EXPECT_EQ(std::stod(own->struck_price), std::stod(r[Field::kOriginalPrice]));
    EXPECT_LT(std::stod(own->price_after_coupon), std::stod(own->struck_price));
  }
}

// The figure the records sort by, read back from the records.
double Figure(const Text& text) {
  return std::stod(text);
}
// stod stops at the first character that is not part of a number, so "1.2万+" reads as 1.2 and is
// then scaled to 12000; plain digits pass unchanged.
double Sales(const Text& text) {
  const double n = std::stod(text);
  return text.find("万") != std::string::npos ? n * 10000 : n;
}
// Reads the number between "/id/" and the next '.', the key the "t" listing order is checked by.
double ItemId(const Text& url) {
  const auto digits = url.substr(url.find("/id/") + 4);
  return std::stod(digits.substr(0, digits.find('.')));
}

// `listing` picks the coupon listing over the product search; `key` turns the field's text into
// the number that is compared.
struct SortCase {
  std::string word;
  bool listing;
  Field field;
  std::function<double(const Text&)> key;
  bool descending;
};

TEST(SortChoices, RecordsComeInTheChosenOrderAcrossPages) {
  const std::vector<SortCase> cases = {
      {"price-asc", false, Field::kOriginalPrice, Figure, false},
      {"price-desc", false, Field::kOriginalPrice, Figure, true},
      {"sale-desc", false, Field::kPaymentCount, Sales, true},
      {"sell", true, Field::kPaymentCount, Figure, true},
      {"price", true, Field::kPriceAfterCoupon, Figure, false},
      {"t", true, Field::kOriginalUrl, ItemId, true},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.word);
    std::vector<double> keys;
    // Keys from pages 1 and 2 go into one list, so the order must hold across the page break and
    // not just within a page.
    for (int page = 1; page <= 2; ++page) {
      const auto records =
          c.listing ? ParseListingPage(
                          testing::Fetched(ListingPage("毛巾", c.word, page, kBase, kPages)), kBase)
                          .records
                    : ParseTaobaoPageResult(
                          testing::Fetched(TaobaoSearchPage("毛巾", c.word, page, kBase, kPages)))
                          .records;
      ASSERT_FALSE(records.empty());
      for (const ProductRecord& r : records) keys.push_back(c.key(r[c.field]));
    }
    std::vector<double> sorted = keys;
    if (c.descending) {
      std::sort(sorted.begin(), sorted.end(), std::greater<>());
    } else {
      std::sort(sorted.begin(), sorted.end());
    }
    EXPECT_EQ(keys, sorted);
    // A column where every value is the same would count as sorted, so the first and last keys
    // must differ.
    EXPECT_NE(sorted.front(), sorted.back());
  }
  // The default order is the site's own, not a price order.
  const auto plain =
      ParseTaobaoPageResult(testing::Fetched(TaobaoSearchPage("毛巾", "default", 1, kBase, kPages)))
          .records;
  const auto cheap = ParseTaobaoPageResult(
                         testing::Fetched(TaobaoSearchPage("毛巾", "price-asc", 1, kBase, kPages)))
                         .records;
  // Whole records are compared: the default page must not equal the price-ascending one.
  EXPECT_NE(plain, cheap);
}

TEST(GeneratedPages, AreDeterministicAndDependOnKeywordSortAndPage) {
  using Make = std::function<std::string(std::string_view, std::string_view, int)>;
  const std::vector<Make> makers = {
      [](auto kw, auto sort, int page) { return TaobaoSearchPage(kw, sort, page, kBase); },
      [](auto kw, auto sort, int page) { return ListingPage(kw, sort, page, kBase); },
      [](auto kw, auto, int page) { return KeywordSearchPage(kw, page, kBase); },
  };
  for (std::size_t i = 0; i < makers.size(); ++i) {
    SCOPED_TRACE(i);
    const Make& make = makers[i];
    // The product search and the listing have different sort words, so each maker gets one it
    // knows; the keyword search maker ignores sort.
    const std::string sort = i == 0 ? "sale-desc" : "sell";
    EXPECT_EQ(make("茶", sort, 2), make("茶", sort, 2));
    EXPECT_NE(make("茶", sort, 2), make("咖啡", sort, 2));
    EXPECT_NE(make("茶", sort, 2), make("茶", sort, 3));
    // Only the first two makers take a sort, so only they are checked for a page that changes with
    // it.
    if (i < 2) {
      EXPECT_NE(make("茶", sort, 2), make("茶", i == 0 ? "price-asc" : "price", 2));
    }
  }
  EXPECT_EQ(QuickQueryPage("茶", kBase), QuickQueryPage("茶", kBase));
}

TEST(GeneratedPages, PastTheLastPageHoldNoProductsAndNoPageLinks) {
  // Page 6 lies past a run of 5 pages.
  EXPECT_TRUE(
      ParseTaobaoPageResult(testing::Fetched(TaobaoSearchPage("茶", "default", 6, kBase, 5)))
          .records.empty());
  const SearchResult listing =
      ParseListingPage(testing::Fetched(ListingPage("茶", "t", 6, kBase, 5)), kBase);
  EXPECT_TRUE(listing.records.empty());
  EXPECT_TRUE(listing.pages.empty());
  // Page 0 is also outside the keyword search's range and gives neither records nor links.
  const SearchResult search =
      ParseKeywordSearchPage(testing::Fetched(KeywordSearchPage("茶", 0, kBase, 5)), kBase);
  EXPECT_TRUE(search.records.empty());
  EXPECT_TRUE(search.pages.empty());
}

// Keywords with quotes, markup, backslashes or line breaks must not break an item or a card.
TEST(GeneratedPages, MarkupInTheKeywordKeepsEveryItemIntact) {
  // Holds a quote, angle brackets, an ampersand, an equals sign, a backslash, an apostrophe and a
  // newline. These are the characters that JSON and HTML escaping must handle.
  const std::string keyword = "a\"b<c>&d=e\\f'g\nh";
  const auto products = SamplePageProducts(keyword, SampleSource::kProductSearch, "default", 1,
                                           kProductSearchPageSize - kProductSearchPromoted, kPages);
  const auto records = ParseTaobaoPageResult(
                           testing::Fetched(TaobaoSearchPage(keyword, "default", 1, kBase, kPages)))
                           .records;
  ASSERT_EQ(records.size(), products.size());
  EXPECT_EQ(records[0][Field::kName], Text(products[0].Title()));

  const auto listing =
      SamplePageProducts(keyword, SampleSource::kCouponListing, "t", 1, kListingPageSize, kPages);
  // The record count must equal the number of cards the pattern keeps, so a broken card shows up
  // as a missing or extra record.
  EXPECT_EQ(ParseListingPage(testing::Fetched(ListingPage(keyword, "t", 1, kBase, kPages)), kBase)
                .records.size(),
            static_cast<std::size_t>(std::count_if(listing.begin(), listing.end(),
                                                   [](const auto& p) { return p.tmall; })));
  const auto search = SamplePageProducts(keyword, SampleSource::kCouponSearch, "", 1,
                                         kKeywordSearchPageSize, kPages);
  EXPECT_EQ(
      ParseKeywordSearchPage(testing::Fetched(KeywordSearchPage(keyword, 1, kBase, kPages)), kBase)
          .records.size(),
      static_cast<std::size_t>(std::count_if(search.begin(), search.end(),
                                             [](const auto& p) { return p.sales < 10000; })));
  // Counts the class name without its surrounding markup, matching the match count taken by the
  // parser.
  EXPECT_EQ(ParseQuickQuery(testing::Fetched(QuickQueryPage(keyword, kBase)), kBase).size(),
            Count(QuickQueryPage(keyword, kBase), "q-ret-meta"));
}

}  // namespace
}  // namespace corvane
