// The products of the sample site: made up from the keyword, deterministic for a keyword and
// source, and sorted the way each source's sort choices ask.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Which part of the site a product list is for; each has products of its own.
enum class SampleSource { kProductSearch, kPromoted, kCouponListing, kCouponSearch, kQuickQuery };

inline constexpr int kSamplePictureCount = 8;

struct SampleProduct {
  // 12 digits on the product search, 7 on the coupon site (12 where it lists a product search
  // product)
  std::uint64_t id = 0;
  std::string title_before;     // UTF-8 title text in front of the keyword
  std::string keyword;          // UTF-8, as searched
  std::string title_after;      // UTF-8 title text after the keyword
  std::string shop;             // UTF-8
  std::string region;           // UTF-8, e.g. "浙江 杭州"
  int price_cents = 0;          // original price, at the drift step asked for
  int catalog_price_cents = 0;  // original price before any drift: what coupons are reckoned on
  int coupon_yuan = 0;          // always below the price
  int sales = 0;
  int popularity = 0;
  int credit = 0;
  int picture = 0;  // 0 .. kSamplePictureCount - 1
  bool tmall = false;

  std::string Title() const { return title_before + keyword + title_after; }
  int PriceAfterCouponCents() const { return price_cents - coupon_yuan * 100; }
};

// Prices drift with time for one product search product in four (and its listings on the coupon
// site), so that a watched product gets cheaper: at every step of kSampleDriftStep such a price
// falls, from its catalog price at step 0 by up to two fifths of it at the last step of a period
// of kSampleDriftPeriod steps, and starts again at the next period. Coupons stay those of the
// catalog price, so the price after coupon falls with it. Every other product keeps its price.
inline constexpr std::chrono::seconds kSampleDriftStep{60};
inline constexpr std::int64_t kSampleDriftPeriod = 720;  // 12 hours of steps

// The drift step of `when`: whole steps since the Unix epoch (periods start at 00:00 and 12:00
// UTC).
std::int64_t SampleDriftStepAt(std::chrono::system_clock::time_point when);

// True for a product whose price drifts: decided by its id alone.
bool SampleDrifts(std::uint64_t id);

// The price of product `id`, `catalog_cents` at step 0, at step `step`; `catalog_cents` for a
// product that does not drift.
int DriftedPriceCents(std::uint64_t id, int catalog_cents, std::int64_t step);

// The first `count` products of a keyword on one source (a longer list starts with a shorter),
// priced at drift step `drift_step`. Two in three products of the coupon listing and of the coupon
// keyword search are the product search's products at the same place (same id, title, shop and
// price), each source giving its own coupon and sales.
std::vector<SampleProduct> SampleCatalog(std::string_view keyword_utf8, SampleSource source,
                                         int count, std::int64_t drift_step = 0);

// Page `page` (from 1) of `per_page` products out of `pages` pages, sorted by `sort_word`:
// product search "default", "renqi-desc", "sale-desc", "credit-desc", "price-asc",
// "price-desc"; coupon listing "sell", "price", "t". Any other word keeps the catalog order.
// Empty for a page outside 1..pages.
std::vector<SampleProduct> SamplePageProducts(std::string_view keyword_utf8, SampleSource source,
                                              std::string_view sort_word, int page, int per_page,
                                              int pages, std::int64_t drift_step = 0);

// The product search products among the first `count` of a keyword whose title is `title`, in
// catalog order; the keyword is read back from the title (brand and lead words in front, a tail
// word after). Empty when the title is of no such product.
std::vector<SampleProduct> SearchProductsTitled(std::string_view title_utf8, int count,
                                                std::int64_t drift_step = 0);

// A coupon of 5 to 50 yuan (`choice` picks one of the ten), kept well below the price.
int CouponYuan(int choice, int price_cents);

// "199.00" (always two decimals) or, with `trim`, "29.9" / "30" (trailing zeros dropped).
std::string FormatCents(int cents, bool trim);

// 64-bit FNV-1a of the bytes, the seed of every made-up value.
std::uint64_t SampleHash(std::string_view bytes, std::uint64_t seed = 0);

}  // namespace corvane
