#include "samplesite/sample_products.h"

#include <algorithm>
#include <array>
#include <functional>

namespace corvane {
namespace {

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

SampleProduct MakeProduct(std::string_view keyword, SampleSource source, std::uint64_t seed,
                          int index) {
  Numbers n(seed ^ (static_cast<std::uint64_t>(index) * 0x2545f4914f6cdd1dull));
  SampleProduct p;
  const bool coupon_site = OnCouponSite(source);
  p.id = coupon_site ? 1000000 + n.Next() % 9000000 : 500000000000ull + n.Next() % 100000000000ull;
  const std::string_view brand = n.Pick(kBrands);
  p.title_before = std::string(brand) + std::string(n.Pick(kLeads));
  p.keyword = std::string(keyword);
  p.title_after = std::string(n.Pick(kTails));
  p.shop = std::string(brand) + std::string(n.Pick(kShopKinds));
  p.region = std::string(n.Pick(kRegions));
  p.price_cents = coupon_site ? (99 + n.Below(2900)) * 10 : (19 + n.Below(980)) * 100;
  if (!coupon_site && n.Below(3) == 0) p.price_cents -= 10;  // "...9.90" prices
  // Coupons of 5 to 50 yuan, always well below the price.
  p.coupon_yuan = std::min(5 * (1 + n.Below(10)), std::max(1, p.price_cents / 200));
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

std::uint64_t SampleHash(std::string_view bytes, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ seed;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::vector<SampleProduct> SampleCatalog(std::string_view keyword_utf8, SampleSource source,
                                         int count) {
  const std::uint64_t seed = SampleHash(keyword_utf8, static_cast<std::uint64_t>(source) + 1);
  std::vector<SampleProduct> products;
  products.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) products.push_back(MakeProduct(keyword_utf8, source, seed, i));
  return products;
}

std::vector<SampleProduct> SamplePageProducts(std::string_view keyword_utf8, SampleSource source,
                                              std::string_view sort_word, int page, int per_page,
                                              int pages) {
  if (page < 1 || page > pages || per_page <= 0) return {};
  std::vector<SampleProduct> all = SampleCatalog(keyword_utf8, source, per_page * pages);
  if (Before before = OrderFor(source, sort_word)) std::stable_sort(all.begin(), all.end(), before);
  const auto first = all.begin() + static_cast<std::ptrdiff_t>(page - 1) * per_page;
  return {first, first + per_page};
}

std::string FormatCents(int cents, bool trim) {
  std::string text = std::to_string(cents / 100) + "." + std::to_string(cents / 10 % 10) +
                     std::to_string(cents % 10);
  if (trim) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace corvane
