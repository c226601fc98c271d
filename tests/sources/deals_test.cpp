// The best deal across sources: product ids read from addresses, the records of one product
// merged, and products ranked by the price a buyer pays.
#include "sources/deals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/status_texts.h"
#include "support/source_test_support.h"

namespace corvane {
namespace {

ProductRecord Record(std::string url, std::string original, std::string after,
                     std::string name = "n") {
  ProductRecord r;
  r[Field::kOriginalUrl] = std::move(url);
  r[Field::kOriginalPrice] = std::move(original);
  r[Field::kPriceAfterCoupon] = std::move(after);
  r[Field::kName] = std::move(name);
  return r;
}

TEST(DealsTest, TheBuyerPaysThePriceAfterCouponElseTheOriginalPrice) {
  EXPECT_EQ(BuyerPrice(Record("", "80.00", "49.9")), "49.9");
  EXPECT_EQ(BuyerPrice(Record("", "80.00", "")), "80.00");
  EXPECT_EQ(BuyerPrice(Record("", "80.00", Text("无券"))), "80.00");
  EXPECT_EQ(BuyerPrice(Record("", "", "")), "");
  EXPECT_EQ(BuyerPrice(Record("", "abc", "1.2.3")), "");
}

std::vector<std::string> Ids(const std::vector<Deal>& deals) {
  std::vector<std::string> ids;
  for (const Deal& d : deals) ids.push_back(d.id.empty() ? "-" + d.record[Field::kName] : d.id);
  return ids;
}

// One product on three sources at different prices, products on one source, products without an
// id that share an address, a tie and prices that are no figures.
TEST(DealsTest, RecordsOfOneIdMergeAndProductsRankByPriceLowestFirst) {
  const std::string t = "http://t.test/item?id=";
  const std::string c = "http://c.test/item/index/id/";
  ProductRecord taobao_a = Record(t + "1", "80.00", "50");
  taobao_a[Field::kImageUrl] = "http://t.test/a.jpg";
  ProductRecord listing_a = Record(c + "1.html", "80", "45", "");  // no name: taken from taobao
  listing_a[Field::kCoupon] = "35";
  const std::vector<SourceRecords> sources = {
      {SourceId::kTaobao,
       {taobao_a, Record(t + "2", "9.90", ""), Record(t + "3", "abc", ""),
        Record("http://t.test/item", "5", "", "x")}},
      {SourceId::kListing,
       {listing_a, Record("http://t.test/item", "5", "", "y"), Record(t + "4", "", "")}},
      {SourceId::kKeyword, {Record(c + "1.html", "80", "45.00"), Record(c + "5.html", "10", "")}},
  };
  const std::vector<Deal> deals = RankDeals(sources);

  // Equal prices keep the order of their first record; no figure ranks last.
  EXPECT_EQ(Ids(deals), (std::vector<std::string>{"-x", "-y", "2", "5", "1", "3", "4"}));
  const Deal& a = deals[4];
  EXPECT_EQ(a.price, "45");  // listing and keyword tie at 45: the listing came first
  EXPECT_EQ(a.source, SourceId::kListing);
  EXPECT_EQ(a.record[Field::kCoupon], "35");
  EXPECT_EQ(a.record[Field::kName], "n");  // filled from another record of the product
  EXPECT_EQ(a.record[Field::kImageUrl], "http://t.test/a.jpg");
  EXPECT_EQ(a.record[Field::kOriginalUrl], c + "1.html");
  EXPECT_EQ(a.seen_in,
            (std::vector<SourceId>{SourceId::kTaobao, SourceId::kListing, SourceId::kKeyword}));
  // Records without an id are products of their own, even at one address.
  EXPECT_EQ(deals[0].seen_in, std::vector<SourceId>{SourceId::kTaobao});
  EXPECT_EQ(deals[1].seen_in, std::vector<SourceId>{SourceId::kListing});
  EXPECT_EQ(deals[5].price, "");
}

TEST(DealsTest, ASourceLaterWithALowerPriceTakesTheProductAndNothingGivesNothing) {
  const std::string t = "http://t.test/item?id=7";
  const std::vector<Deal> deals = RankDeals({
      {SourceId::kKeyword, {Record("http://c.test/item/index/id/7.html", "30", "25")}},
      {SourceId::kTaobao, {Record(t, "30.00", "19.9"), Record(t, "30.00", "")}},
  });
  ASSERT_EQ(deals.size(), 1u);
  EXPECT_EQ(deals[0].source, SourceId::kTaobao);
  EXPECT_EQ(deals[0].price, "19.9");
  EXPECT_EQ(deals[0].seen_in, (std::vector<SourceId>{SourceId::kTaobao, SourceId::kKeyword}));
  EXPECT_TRUE(RankDeals({}).empty());
  EXPECT_TRUE(RankDeals({{SourceId::kListing, {}}}).empty());
}

TEST(DealsTest, TheQuickQueryMatchOfTheRecordsOwnIdFillsIt) {
  const std::vector<QuickQueryMatch> matches = {
      {"http://c.test/quan/jump/id/8.html", "50", "40", "n"},
      {"http://c.test/quan/jump/id/7.html", "30", "24.5", "n"},
  };
  ProductRecord own = Record("http://t.test/item?id=7", "30.00", "");
  ApplyQuickQueryOfProduct(own, matches);
  EXPECT_EQ(own[Field::kPriceAfterCoupon], "24.5");
  EXPECT_EQ(own[Field::kCoupon], "5.5");
  EXPECT_EQ(own[Field::kCouponUrl], "http://c.test/quan/jump/id/7.html");

  // Another product's answer, even the first, says nothing of this one's coupon.
  ProductRecord other = Record("http://t.test/item?id=9", "30.00", "");
  ApplyQuickQueryOfProduct(other, matches);
  EXPECT_EQ(other[Field::kCoupon], StatusText(StatusTextId::kNoCoupon));
  EXPECT_EQ(other[Field::kPriceAfterCoupon], "");
  EXPECT_EQ(BuyerPrice(other), "30.00");
  ProductRecord none = Record("http://t.test/item?id=9", "30.00", "");
  ApplyQuickQueryOfProduct(none, {});
  EXPECT_EQ(none[Field::kCoupon], StatusText(StatusTextId::kNoCoupon));
}

}  // namespace
}  // namespace corvane
