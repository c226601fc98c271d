#include "sources/deals.h"

#include <algorithm>
#include <map>
#include <utility>

#include "results/product_id.h"
#include "sources/decimal_difference.h"

namespace corvane {
namespace {

bool IsFigure(std::string_view text) {
  return CompareDecimal(text, text).has_value();
}

// True when price `a` is lower than price `b`; a missing price is higher than any other.
bool Cheaper(const Text& a, const Text& b) {
  if (a.empty() || b.empty()) return !a.empty() && b.empty();
  return CompareDecimal(a, b) == std::strong_ordering::less;
}

// The fields that describe the product rather than one source's offer for it.
constexpr Field kProductFields[] = {Field::kName, Field::kImageUrl, Field::kOriginalUrl};

// Fills the product fields `record` lacks from `other`, a record of the same product.
void FillProductFields(ProductRecord& record, const ProductRecord& other) {
  for (Field field : kProductFields) {
    if (record[field].empty()) record[field] = other[field];
  }
}

}  // namespace

Text BuyerPrice(const ProductRecord& record) {
  for (Field field : {Field::kPriceAfterCoupon, Field::kOriginalPrice}) {
    if (IsFigure(record[field])) return record[field];
  }
  return {};
}

std::vector<Deal> RankDeals(const std::vector<SourceRecords>& sources) {
  std::vector<Deal> deals;  // in the order of their first record
  std::map<Text, std::size_t, std::less<>> by_id;
  for (const SourceRecords& source : sources) {
    for (const ProductRecord& record : source.records) {
      Text id = ProductIdOf(record[Field::kOriginalUrl]);
      const auto known = id.empty() ? by_id.end() : by_id.find(id);
      if (known == by_id.end()) {
        if (!id.empty()) by_id.emplace(id, deals.size());
        deals.push_back(
            {std::move(id), record, BuyerPrice(record), source.source, {source.source}});
        continue;
      }
      Deal& deal = deals[known->second];
      if (std::find(deal.seen_in.begin(), deal.seen_in.end(), source.source) ==
          deal.seen_in.end()) {
        deal.seen_in.push_back(source.source);
      }
      Text price = BuyerPrice(record);
      if (Cheaper(price, deal.price)) {
        const ProductRecord previous = std::exchange(deal.record, record);
        deal.price = std::move(price);
        deal.source = source.source;
        FillProductFields(deal.record, previous);
      } else {
        FillProductFields(deal.record, record);
      }
    }
  }
  for (Deal& deal : deals) std::sort(deal.seen_in.begin(), deal.seen_in.end());
  std::stable_sort(deals.begin(), deals.end(),
                   [](const Deal& a, const Deal& b) { return Cheaper(a.price, b.price); });
  return deals;
}

}  // namespace corvane
