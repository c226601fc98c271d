/*
 * Makes up product lists from a keyword, the same on each call for the same keyword, source and
 * count. SampleCatalog hashes the keyword with the source into a seed, and MakeProduct draws each
 * product's fields from a Numbers stream seeded by that seed and the index. On the coupon listing
 * and coupon search, some entries are then replaced by the product search's entry at the same
 * index, and prices of non-promoted 12-digit ids may fall with the drift step. SamplePageProducts
 * builds all pages, sorts them and cuts one out; SearchProductsTitled reads a keyword back out of
 * a title to rebuild its catalog.
 */
#include "samplesite/sample_products.h"

#include <algorithm>
#include <array>
#include <functional>

namespace corvane {
namespace {

// Titles are brand + lead + keyword + tail and shops brand + shop kind; SearchProductsTitled
// parses titles with these same lists, so changing them changes which titles it finds.
constexpr std::array<std::string_view, 8> kBrands = {"优品", "好物", "良选", "初见",
                                                     "悦享", "云舍", "禾木", "青柠"};
constexpr std::array<std::string_view, 8> kLeads = {"2024新款", "正品", "热卖",   "包邮",
                                                    "特价",     "原装", "升级款", "爆款"};
constexpr std::array<std::string_view, 8> kTails = {"家用大容量", "加厚耐用", "学生款", "送礼佳品",
                                                    "礼盒装",     "便携款",   "旗舰版", "经典款"};
constexpr std::array<std::string_view, 3> kShopKinds = {"旗舰店", "专营店", "官方店"};
constexpr std::array<std::string_view, 10> kRegions = {
    "浙江 杭州", "广东 广州", "广东 深圳", "上海",      "北京",
    "江苏 苏州", "福建 泉州", "云南 昆明", "山东 青岛", "四川 成都"};

// A small deterministic stream of numbers (splitmix64).
class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  template <typename List>
  std::string_view Pick(const List& list) {
    return list[static_cast<std::size_t>(Below(static_cast<int>(list.size())))];
  }

 private:
  std::uint64_t state_;
};

bool OnCouponSite(SampleSource source) {
  return source == SampleSource::kCouponListing || source == SampleSource::kCouponSearch ||
         source == SampleSource::kQuickQuery;
}

// Coupons stay well below the price.
int CapCoupon(int yuan, int price_cents) {
  // At most half the price in whole yuan, but at least 1: a 39.90 price caps a 25 yuan coupon at
  // 3990 / 200 = 19.
  return std::min(yuan, std::max(1, price_cents / 200));
}

// Two coupon site products in three are products of the product search, as real coupon sites list
// what the product search sells: the product search's product at the same place in its catalog,
// under its id, title, shop and price, with the coupon site's own coupon and sales.
bool ListsSearchProduct(SampleSource source, std::uint64_t seed, int index) {
  if (source != SampleSource::kCouponListing && source != SampleSource::kCouponSearch) return false;
  // A hash of the index under the source's seed, so the same places take a search product on each
  // call; a remainder of 0 keeps the coupon site's own.
  return SampleHash(std::to_string(index), seed) % 3 != 0;
}

// Coupon and sales stay the coupon site's own, but the coupon is capped again because the price
// changed.
void TakeSearchProduct(SampleProduct& p, const SampleProduct& search) {
  p.id = search.id;
  p.title_before = search.title_before;
  p.title_after = search.title_after;
  p.shop = search.shop;
  p.region = search.region;
  p.price_cents = search.price_cents;
  p.picture = search.picture;
  p.tmall = search.tmall;
  p.coupon_yuan = CapCoupon(p.coupon_yuan, p.price_cents);
}

SampleProduct MakeProduct(std::string_view keyword, SampleSource source, std::uint64_t seed,
                          int index) {
  // Each index gets a stream of its own, independent of count, which is why a longer catalog
  // starts with the shorter one.
  Numbers n(seed ^ (static_cast<std::uint64_t>(index) * 0x2545f4914f6cdd1dull));
  SampleProduct p;
  const bool coupon_site = OnCouponSite(source);
  // Coupon site ids fall in 1000000..9999999, others in 500000000000..599999999999. The draws
  // below come in a fixed order; reordering them changes every product.
  p.id = coupon_site ? 1000000 + n.Next() % 9000000 : 500000000000ull + n.Next() % 100000000000ull;
  const std::string_view brand = n.Pick(kBrands);
  p.title_before = std::string(brand) + std::string(n.Pick(kLeads));
  p.keyword = std::string(keyword);
  p.title_after = std::string(n.Pick(kTails));
  p.shop = std::string(brand) + std::string(n.Pick(kShopKinds));
  p.region = std::string(n.Pick(kRegions));
  // Coupon site prices run 9.90 to 299.80 in steps of 0.10; others 19.00 to 998.00 in whole yuan,
  // some then 10 cents lower.
  p.price_cents = coupon_site ? (99 + n.Below(2900)) * 10 : (19 + n.Below(980)) * 100;
  if (!coupon_site && n.Below(3) == 0) p.price_cents -= 10;  // "...9.90" prices
  p.coupon_yuan = CouponYuan(n.Below(10), p.price_cents);
  p.sales = n.Below(100) < 8 ? 10000 + n.Below(90000) : n.Below(10000);
  p.popularity = n.Below(100000);
  p.credit = n.Below(20);
  p.picture = n.Below(kSamplePictureCount);
  p.tmall = n.Below(100) < 85;
  return p;
}

// Orders for the sort words; nullptr keeps the catalog order.
using Before = std::function<bool(const SampleProduct&, const SampleProduct&)>;
Before OrderFor(SampleSource source, std::string_view word) {
  // Builds a strict comparison from a key; descending swaps the operands, so equal keys compare as
  // neither before the other.
  auto by = [](auto key, bool descending) -> Before {
    return [key, descending](const SampleProduct& a, const SampleProduct& b) {
      return descending ? key(b) < key(a) : key(a) < key(b);
    };
  };
  auto sales = [](const SampleProduct& p) { return p.sales; };
  auto price = [](const SampleProduct& p) { return p.price_cents; };
  if (source == SampleSource::kProductSearch) {
    if (word == "renqi-desc") return by([](const SampleProduct& p) { return p.popularity; }, true);
    if (word == "sale-desc") return by(sales, true);
    if (word == "credit-desc") return by([](const SampleProduct& p) { return p.credit; }, true);
    if (word == "price-asc") return by(price, false);
    if (word == "price-desc") return by(price, true);
  } else if (source == SampleSource::kCouponListing) {
    if (word == "sell") return by(sales, true);
    if (word == "price")
      return by([](const SampleProduct& p) { return p.PriceAfterCouponCents(); }, false);
    if (word == "t") return by([](const SampleProduct& p) { return p.id; }, true);  // newest
  }
  return nullptr;
}

}  // namespace

std::int64_t SampleDriftStepAt(std::chrono::system_clock::time_point when) {
  const auto since_epoch = when.time_since_epoch();
  // Whole seconds divided by the step: 3600 s after the epoch is step 60. Times before the epoch
  // give 0.
  const std::int64_t step =
      std::chrono::floor<std::chrono::seconds>(since_epoch).count() / kSampleDriftStep.count();
  return since_epoch.count() < 0 ? 0 : step;
}

bool SampleDrifts(std::uint64_t id) {
  return SampleHash(std::to_string(id), 29) % 4 == 0;
}

int DriftedPriceCents(std::uint64_t id, int catalog_cents, std::int64_t step) {
  if (!SampleDrifts(id)) return catalog_cents;
  // Steps wrap into 0..kSampleDriftPeriod - 1, negative ones too: step 725 gives 5 and step -1
  // gives 719.
  const std::int64_t into_period =
      ((step % kSampleDriftPeriod) + kSampleDriftPeriod) % kSampleDriftPeriod;
  // Two fifths over the period: at least a cent a step for every catalog price of 18.00 or more,
  // so that each step is a drop.
  const std::int64_t off =
      static_cast<std::int64_t>(catalog_cents) * 2 * into_period / (5 * kSampleDriftPeriod);
  // For a 100.00 catalog price 360 steps into the period: 10000 * 2 * 360 / 3600 = 2000 cents off,
  // so 80.00.
  return catalog_cents - static_cast<int>(off);
}

int CouponYuan(int choice, int price_cents) {
  return CapCoupon(5 * (1 + choice % 10), price_cents);
}

std::uint64_t SampleHash(std::string_view bytes, std::uint64_t seed) {
  // The seed is XORed into the starting value, so the same bytes hash differently under each seed;
  // each byte is XORed in, then multiplied.
  std::uint64_t h = 0xcbf29ce484222325ull ^ seed;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::vector<SampleProduct> SampleCatalog(std::string_view keyword_utf8, SampleSource source,
                                         int count, std::int64_t drift_step) {
  // Adding 1 to the source gives each source its own catalog for a keyword; search_seed is the
  // product search's seed, so the product taken at i is that catalog's i-th entry.
  const std::uint64_t seed = SampleHash(keyword_utf8, static_cast<std::uint64_t>(source) + 1);
  std::vector<SampleProduct> products;
  products.reserve(static_cast<std::size_t>(std::max(count, 0)));
  const std::uint64_t search_seed =
      SampleHash(keyword_utf8, static_cast<std::uint64_t>(SampleSource::kProductSearch) + 1);
  for (int i = 0; i < count; ++i) {
    SampleProduct& p = products.emplace_back(MakeProduct(keyword_utf8, source, seed, i));
    if (ListsSearchProduct(source, seed, i)) {
      TakeSearchProduct(p, MakeProduct(keyword_utf8, SampleSource::kProductSearch, search_seed, i));
    }
    // Last, so that coupons are those of the catalog price on every source.
    p.catalog_price_cents = p.price_cents;
    // Only 12-digit ids drift: product search products and coupon entries that took one; promoted
    // products keep their catalog price.
    if (source != SampleSource::kPromoted && p.id >= 100000000000ull) {
      p.price_cents = DriftedPriceCents(p.id, p.price_cents, drift_step);
    }
  }
  return products;
}

std::vector<SampleProduct> SearchProductsTitled(std::string_view title_utf8, int count,
                                                std::int64_t drift_step) {
  // Tries each brand and lead as the front and each tail as the back, reading the keyword from
  // between them; up to 512 catalogs are built, and the first holding the exact title wins.
  for (std::string_view brand : kBrands) {
    for (std::string_view lead : kLeads) {
      const std::string front = std::string(brand) + std::string(lead);
      if (!title_utf8.starts_with(front)) continue;
      for (std::string_view tail : kTails) {
        if (title_utf8.size() < front.size() + tail.size() || !title_utf8.ends_with(tail)) continue;
        const std::string_view keyword =
            title_utf8.substr(front.size(), title_utf8.size() - front.size() - tail.size());
        std::vector<SampleProduct> found;
        for (SampleProduct& p :
             SampleCatalog(keyword, SampleSource::kProductSearch, count, drift_step)) {
          // The keyword's catalog also holds products with other brands, leads and tails; only
          // exact titles are kept.
          if (p.Title() == title_utf8) found.push_back(std::move(p));
        }
        if (!found.empty()) return found;
      }
    }
  }
  return {};
}

std::vector<SampleProduct> SamplePageProducts(std::string_view keyword_utf8, SampleSource source,
                                              std::string_view sort_word, int page, int per_page,
                                              int pages, std::int64_t drift_step) {
  // Zero or negative pages end here too, since any page then exceeds pages.
  if (page < 1 || page > pages || per_page <= 0) return {};
  std::vector<SampleProduct> all =
      SampleCatalog(keyword_utf8, source, per_page * pages, drift_step);
  // Stable, so products with equal keys keep catalog order and a page's contents repeat from call
  // to call.
  if (Before before = OrderFor(source, sort_word)) std::stable_sort(all.begin(), all.end(), before);
  const auto first = all.begin() + static_cast<std::ptrdiff_t>(page - 1) * per_page;
  return {first, first + per_page};
}

std::string FormatCents(int cents, bool trim) {
  // 1990 gives "19.90"; with trim, "19.9", and 3000 gives "30".
  std::string text = std::to_string(cents / 100) + "." + std::to_string(cents / 10 % 10) +
                     std::to_string(cents % 10);
  if (trim) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace corvane
