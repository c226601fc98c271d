// Drifting prices: some products get cheaper step by step, the same on every page that shows
// them, following the clock the site is given; without one the site keeps the catalog's prices.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

#include "net/fetch.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"
#include "samplesite/sample_site.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"

namespace corvane {
namespace {

constexpr int kCount = 200;

TEST(PriceDrift, OneProductInFourFallsEveryStepOfAPeriod) {
  const auto products = SampleCatalog("保温杯", SampleSource::kProductSearch, kCount);
  int drifting = 0;
  for (const SampleProduct& p : products) {
    SCOPED_TRACE(p.id);
    const int catalog = p.price_cents;
    EXPECT_EQ(DriftedPriceCents(p.id, catalog, 0), catalog);
    EXPECT_EQ(DriftedPriceCents(p.id, catalog, kSampleDriftPeriod), catalog);  // starts again
    if (!SampleDrifts(p.id)) {
      EXPECT_EQ(DriftedPriceCents(p.id, catalog, 123), catalog);
      continue;
    }
    ++drifting;
    for (std::int64_t step : {std::int64_t{0}, std::int64_t{1}, std::int64_t{359},
                              kSampleDriftPeriod - 2, 5 * kSampleDriftPeriod + 7}) {
      EXPECT_LT(DriftedPriceCents(p.id, catalog, step + 1), DriftedPriceCents(p.id, catalog, step))
          << step;
    }
    EXPECT_GE(DriftedPriceCents(p.id, catalog, kSampleDriftPeriod - 1), catalog * 3 / 5);
  }
  EXPECT_GT(drifting, kCount / 8);
  EXPECT_LT(drifting, kCount / 2);
  // Steps are minutes since the epoch.
  EXPECT_EQ(SampleDriftStepAt(std::chrono::system_clock::time_point(std::chrono::seconds(125))), 2);
}

// At a later step the product search, the coupon listing's copies and the quick query all show
// the drifted price, with the coupons of the catalog price; the others are as at step 0.
TEST(PriceDrift, EveryPageShowsTheSameDriftedPrice) {
  const std::string keyword = "茶";
  constexpr std::int64_t kStep = 100;
  const auto before = SampleCatalog(keyword, SampleSource::kProductSearch, kCount);
  const auto after = SampleCatalog(keyword, SampleSource::kProductSearch, kCount, kStep);
  const auto listing = SampleCatalog(keyword, SampleSource::kCouponListing, kCount, kStep);
  ASSERT_EQ(before.size(), after.size());
  std::map<std::uint64_t, int> price_of;
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(after[i].id);
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].coupon_yuan, before[i].coupon_yuan);
    EXPECT_EQ(after[i].catalog_price_cents, before[i].price_cents);
    EXPECT_EQ(after[i].price_cents, DriftedPriceCents(after[i].id, before[i].price_cents, kStep));
    price_of[after[i].id] = after[i].price_cents;
  }
  for (const SampleProduct& p : listing) {
    if (price_of.count(p.id) > 0) {
      EXPECT_EQ(p.price_cents, price_of[p.id]) << p.id;
    }
  }
  // The quick query for a drifting product's title: its drifted price, less the same coupon as at
  // step 0.
  const SampleProduct* drifting = nullptr;
  for (std::size_t i = 0; i < after.size() && !drifting; ++i) {
    if (SampleDrifts(after[i].id) && after[i].price_cents < before[i].price_cents) {
      drifting = &after[i];
    }
  }
  ASSERT_NE(drifting, nullptr);
  const auto at = [&](std::int64_t step) {
    const auto matches = ParseQuickQuery(
        QuickQueryPage(drifting->Title(), "http://127.0.0.1:1", 5, step), "http://127.0.0.1:1");
    EXPECT_FALSE(matches.empty());
    return matches.empty() ? QuickQueryMatch{} : matches.front();
  };
  const QuickQueryMatch then = at(0);
  const QuickQueryMatch now = at(kStep);
  EXPECT_EQ(now.struck_price, FormatCents(drifting->price_cents, true));
  EXPECT_EQ(std::stod(then.struck_price) - std::stod(then.price_after_coupon),
            std::stod(now.struck_price) - std::stod(now.price_after_coupon));
}

// The server follows the clock it is given, read at every request.
TEST(PriceDrift, TheSiteFollowsItsClock) {
  std::atomic<std::int64_t> minutes = 0;
  SampleSiteOptions options;
  options.clock = [&minutes] {
    return std::chrono::system_clock::time_point(std::chrono::minutes(minutes.load()));
  };
  SampleSite site(options);
  ASSERT_TRUE(site.Start());
  const auto prices = [&] {
    const FetchResult page = FetchRaw(site.BaseUrl() + "/search?q=%E8%8C%B6&sort=default&s=0", {});
    std::vector<std::string> figures;
    for (const ProductRecord& record : ParseTaobaoPageResult(page.body).records) {
      figures.push_back(record[Field::kOriginalPrice]);
    }
    return figures;
  };
  const std::vector<std::string> start = prices();
  const auto expected = SamplePageProducts("茶", SampleSource::kProductSearch, "default", 1,
                                           kProductSearchPageSize - kProductSearchPromoted, 5);
  ASSERT_EQ(start.size(), expected.size());
  minutes = 30;
  const std::vector<std::string> later = prices();
  ASSERT_EQ(later.size(), start.size());
  int dropped = 0;
  for (std::size_t i = 0; i < start.size(); ++i) {
    EXPECT_EQ(start[i], FormatCents(expected[i].price_cents, false));
    const int drifted = DriftedPriceCents(expected[i].id, expected[i].price_cents, 30);
    EXPECT_EQ(later[i], FormatCents(drifted, false));
    if (drifted < expected[i].price_cents) ++dropped;
  }
  EXPECT_GT(dropped, 0);
}

}  // namespace
}  // namespace corvane
