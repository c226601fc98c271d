#include <gtest/gtest.h>

#include <string>

#include "sources/coupon_quick_query.h"
#include "sources/status_texts.h"
#include "support/source_test_support.h"

namespace corvane {
namespace {

constexpr const char* kRoot = "http://127.0.0.1:9";

// One quick query result as the site writes it, with `spaces` spaces after the yen sign.
Text Answer(const std::string& link, const std::string& struck, const std::string& after,
            int spaces = 6, const std::string& title = "好物") {
  return testing::Fetched(
      "<div class=\"q-ret\"><div class=\"q-pic\"><img src=\"/img/q.jpg\"></div>"
      "<dl class=\"q-ret-meta\"><dt><a href=\"" +
      link + "\" title=\"" + title + "\" target=\"_blank\">好物</a></dt>" +
      "<dd class=\"q-meta-1\"><del>￥" + struck + "</del></dd>" +
      "<dd class=\"q-meta-2\">券后价 <strong>￥" + std::string(spaces, ' ') + after +
      "</strong></dd></dl></div>");
}

TEST(QuickQueryTest, MatchGivesLinkAndBothPrices) {
  const auto matches = ParseQuickQuery(Answer("/quan/jump/id/77.html", "29.9", "19.8"), kRoot);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].link, std::string(kRoot) + "/quan/jump/id/77.html");
  EXPECT_EQ(matches[0].struck_price, "29.9");
  EXPECT_EQ(matches[0].price_after_coupon, "19.8");
}

// The title is no group of the pattern: it is read from the matched text, with the references a
// page writes for reserved characters decoded, so that it compares with a record's name.
TEST(QuickQueryTest, TheTitleComesFromTheMatchedText) {
  const auto matches = ParseQuickQuery(
      Answer("/a", "29.9", "19.8", 6,
             "连衣裙 A&amp;B &#x27;C&#39; &lt;D&gt; &quot;E&quot; & &nbsp; &#0; &#x110000;") +
          Answer("/b", "9", "8", 6, ""),
      kRoot);
  ASSERT_EQ(matches.size(), 1u) << "an empty title matches nothing: the pattern needs a character";
  // References that are unknown or name no character stay as written.
  EXPECT_EQ(matches[0].title, Text("连衣裙 A&B 'C' <D> \"E\" & &nbsp; &#0; &#x110000;"));
  EXPECT_EQ(matches[0].link, std::string(kRoot) + "/a");
}

TEST(QuickQueryTest, OnlySixSpacesAfterTheYenSignMatch) {
  for (int spaces : {0, 5, 7, 12}) {
    EXPECT_TRUE(ParseQuickQuery(Answer("/q", "29.9", "19.8", spaces), kRoot).empty()) << spaces;
  }
  EXPECT_EQ(ParseQuickQuery(Answer("/q", "29.9", "19.8", 6), kRoot).size(), 1u);
}

TEST(QuickQueryTest, ResultLackingItsPriceDoesNotBorrowTheNextOnesPrices) {
  // Two results on one line; the first has no price after coupon. Its link must not be paired
  // with the second result's prices, and the second keeps its own match.
  Text broken = Answer("/first", "50", "40");
  broken.erase(broken.find("<dd class=\"q-meta-2\">"));
  const auto matches = ParseQuickQuery(broken + Answer("/second", "29.9", "19.8"), kRoot);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].link, std::string(kRoot) + "/second");
  EXPECT_EQ(matches[0].struck_price, "29.9");
  EXPECT_EQ(matches[0].price_after_coupon, "19.8");
}

TEST(QuickQueryTest, MatchNeedsTheClosingDivInFront) {
  Text answer = Answer("/q", "29.9", "19.8");
  answer.replace(answer.find("</div><dl"), 6, "</p>");
  EXPECT_TRUE(ParseQuickQuery(answer, kRoot).empty());
  EXPECT_TRUE(ParseQuickQuery("", kRoot).empty());
}

TEST(QuickQueryTest, ApplyFillsCouponFieldsFromTheFirstMatch) {
  struct Case {
    const char* struck;
    const char* after;
    const char* coupon;
  };
  const Case cases[] = {
      {"29.9", "19.8", "10.1"}, {"30", "19.8", "10.2"},  {"29.90", "19.8", "10.10"},
      {"100", "1", "99"},       {"19.8", "19.8", "0.0"}, {"19.8", "29.9", ""},
      {"29.9", "约19", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.struck) + " - " + c.after);
    ProductRecord record;
    record[Field::kName] = Text("商品");
    const std::vector<QuickQueryMatch> matches = {
        {"http://127.0.0.1:9/quan/jump/id/1.html", Text(c.struck), c.after, ""},
        {"http://127.0.0.1:9/quan/jump/id/2.html", "999", "1", ""}};
    ApplyQuickQuery(record, matches);
    EXPECT_EQ(record[Field::kCoupon], c.coupon);
    EXPECT_EQ(record[Field::kPriceAfterCoupon], Text(c.after));
    EXPECT_EQ(record[Field::kCouponUrl], "http://127.0.0.1:9/quan/jump/id/1.html");
    EXPECT_EQ(record[Field::kName], Text("商品"));
  }
}

// A row's prices come from one answer. Prices move between the search and the look-up (24.30 in
// the search, 24.28 by the look-up's minute): the row takes the look-up's struck-out price with its
// price after coupon, so that 原价格 minus the coupon is 券后价. A struck-out price that is no
// figure cannot stand beside the look-up's price after coupon: the row stays as it was.
TEST(QuickQueryTest, TheRowsPricesComeFromTheLookUpsAnswer) {
  struct Case {
    const char* searched;  // 原价格 of the search
    const char* struck;    // the look-up's struck-out price
    const char* after;
    const char* original;  // 原价格 after the look-up
    const char* coupon;
    const char* shown_after;
  };
  const Case cases[] = {
      {"24.30", "24.28", "10.28", "24.28", "14.00", "10.28"},
      {"97.51", "97.44", "52.44", "97.44", "45.00", "52.44"},
      {"19.90", "19.9", "9.9", "19.90", "10.0", "9.9"},  // the same price, written otherwise
      {"", "19.9", "9.9", "19.9", "10.0", "9.9"},
      {"24.30", "约24", "10.28", "24.30", "", ""},
      {"24.30", "", "10.28", "24.30", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.searched) + " / " + c.struck);
    ProductRecord record;
    record[Field::kName] = Text("商品");
    record[Field::kOriginalPrice] = Text(c.searched);
    record[Field::kOriginalUrl] = "https://item.test/item.htm?id=7";
    ApplyQuickQueryOfProduct(
        record, {{std::string(kRoot) + "/quan/jump/id/7.html", Text(c.struck), c.after, "商品"}});
    EXPECT_EQ(record[Field::kOriginalPrice], Text(c.original));
    EXPECT_EQ(record[Field::kCoupon], Text(c.coupon));
    EXPECT_EQ(record[Field::kPriceAfterCoupon], Text(c.shown_after));
  }
}

TEST(QuickQueryTest, NoMatchWritesNoCoupon) {
  ProductRecord record;
  record[Field::kCouponUrl] = "http://127.0.0.1:9/old";
  record[Field::kPriceAfterCoupon] = "1";
  ApplyQuickQuery(record, {});
  EXPECT_EQ(record[Field::kCoupon], "无券");
  EXPECT_EQ(record[Field::kCouponUrl], "");
  EXPECT_EQ(record[Field::kPriceAfterCoupon], "");
}

// A name finds other products too: an answer gives the record a coupon only when it is shown to be
// the record's product, by the id its link carries or by the same title at the same original
// price; any other answer leaves the record without a coupon, whatever it had before.
TEST(QuickQueryTest, OnlyTheRecordsOwnProductGivesItACoupon) {
  const std::string jump = std::string(kRoot) + "/quan/jump/id/";
  const std::string no_id = std::string(kRoot) + "/q/other.html";
  const Text name("悦享特价连衣裙旗舰版");
  struct Case {
    const char* what;
    std::string record_url;
    std::vector<QuickQueryMatch> matches;
    const char* coupon;  // "无券" when no match is the product's
    const char* after;
    std::string coupon_url;
  };
  const Case cases[] = {
      {"the id among several, not first",
       "https://item.test/item.htm?id=7",
       {{jump + "8.html", "50", "40", "别的"}, {jump + "7.html", "664.90", "654.9", "别名"}},
       "10.00",
       "654.9",
       jump + "7.html"},
      {"only another id, cheap",
       "https://item.test/item.htm?id=7",
       {{jump + "99999.html", "0.02", "0.01", "别的"}},
       "无券",
       "",
       ""},
      {"same title, other price",
       "https://item.test/item.htm?id=7",
       {{no_id, "116.00", "106", name}},
       "无券",
       "",
       ""},
      {"same title and price, another id",
       "https://item.test/item.htm?id=7",
       {{jump + "8.html", "664.90", "281", name}},
       "无券",
       "",
       ""},
      {"same price, other title",
       "https://item.test/item.htm?id=7",
       {{no_id, "664.90", "600", "悦享特价连衣裙"}},
       "无券",
       "",
       ""},
      {"same title and price, written otherwise",
       "https://item.test/item.htm?id=7",
       {{jump + "8.html", "50", "40", name}, {no_id, "664.9", "556.9", name}},
       "108.0",
       "556.9",
       no_id},
      {"the id goes before an earlier title match",
       "https://item.test/item.htm?id=7",
       {{no_id, "664.90", "600", name}, {jump + "7.html", "664.90", "610", "别名"}},
       "54.90",
       "610",
       jump + "7.html"},
      {"a record without an id, by title and price",
       "https://item.test/item.htm",
       {{jump + "7.html", "664.90", "610", name}},
       "54.90",
       "610",
       jump + "7.html"},
      {"a record without an id, no title match",
       "https://item.test/item.htm",
       {{jump + "7.html", "664.90", "610", "别的"}},
       "无券",
       "",
       ""},
      {"no match", "https://item.test/item.htm?id=7", {}, "无券", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProductRecord record;
    record[Field::kName] = name;
    record[Field::kOriginalPrice] = "664.90";
    record[Field::kOriginalUrl] = c.record_url;
    // What an earlier look-up wrote goes unless this answer is the product's.
    record[Field::kCoupon] = "10";
    record[Field::kPriceAfterCoupon] = "281";
    record[Field::kCouponUrl] = jump + "1.html";
    ApplyQuickQueryOfProduct(record, c.matches);
    EXPECT_EQ(record[Field::kCoupon], Text(c.coupon));
    EXPECT_EQ(record[Field::kPriceAfterCoupon], c.after);
    EXPECT_EQ(record[Field::kCouponUrl], c.coupon_url);
    EXPECT_EQ(record[Field::kName], name);
    EXPECT_EQ(record[Field::kOriginalPrice], "664.90");
  }
}

}  // namespace
}  // namespace corvane
