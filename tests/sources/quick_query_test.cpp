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
            int spaces = 6) {
  return testing::Fetched(
      "<div class=\"q-ret\"><div class=\"q-pic\"><img src=\"/img/q.jpg\"></div>"
      "<dl class=\"q-ret-meta\"><dt><a href=\"" +
      link + "\" title=\"好物\" target=\"_blank\">好物</a></dt>" +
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
      {"约29", "19", ""},       {"", "19", ""},          {"1.2.3", "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.struck) + " - " + c.after);
    ProductRecord record;
    record[Field::kName] = Text("商品");
    const std::vector<QuickQueryMatch> matches = {
        {"http://127.0.0.1:9/quan/jump/id/1.html", Text(c.struck), c.after},
        {"http://127.0.0.1:9/quan/jump/id/2.html", "999", "1"}};
    ApplyQuickQuery(record, matches);
    EXPECT_EQ(record[Field::kCoupon], c.coupon);
    EXPECT_EQ(record[Field::kPriceAfterCoupon], c.after);
    EXPECT_EQ(record[Field::kCouponUrl], "http://127.0.0.1:9/quan/jump/id/1.html");
    EXPECT_EQ(record[Field::kName], Text("商品"));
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

}  // namespace
}  // namespace corvane
