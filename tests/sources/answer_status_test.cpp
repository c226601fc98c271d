// Every source carries the HTTP status of its answer, so that a blocked or broken site can be
// told from a search that found nothing.
#include <gtest/gtest.h>

#include <vector>

#include "samplesite/sample_site.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"

namespace corvane {
namespace {

// The status each source reports, in the order taobao, listing, keyword search, quick query.
std::vector<int> Statuses(const SourceConfig& config) {
  return {Perform(TaobaoRequest(config, "x", TaobaoSort::kSales, 1)).http_status,
          Perform(ListingRequest(config, "x", ListingSort::kTime, 1)).http_status,
          Perform(KeywordRequest(config, "x", 1)).http_status, QuickQuery(config, "x").http_status};
}

TEST(AnswerStatusTest, EverySourceCarriesTheStatusOfItsAnswer) {
  SampleSite site;
  ASSERT_TRUE(site.Start());
  SourceConfig config;
  config.taobao_base = site.BaseUrl();
  config.coupon_root = site.BaseUrl();
  EXPECT_EQ(Statuses(config), std::vector<int>(4, 200));

  site.SetMisbehaviour(Misbehaviour::kNotFound);
  EXPECT_EQ(Statuses(config), std::vector<int>(4, 404));
  site.SetMisbehaviour(Misbehaviour::kServerError);
  EXPECT_EQ(Statuses(config), std::vector<int>(4, 500));
  // The body of an error answer is still read; this one holds no records.
  const SearchResult broken = Perform(ListingRequest(config, "x", ListingSort::kTime, 1));
  EXPECT_EQ(broken.error, FetchError::kNone);
  EXPECT_TRUE(broken.records.empty());

  site.Stop();  // nothing answers
  EXPECT_EQ(Statuses(config), std::vector<int>(4, 0));
}

}  // namespace
}  // namespace corvane
