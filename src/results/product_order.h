// Ordering a page of product records by one of their figures on this machine, for a source whose
// requests carry no sort key (the coupon keyword search).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "results/product_record.h"

namespace corvane {

enum class RecordOrder { kOriginalPrice, kCoupon, kPriceAfterCoupon, kSales };

// The number a field's figure stands for: decimal digits with at most one decimal point ("29.9",
// "19.80", "30", ".5"), spaces around it allowed. nullopt for anything else (empty, signs, units).
std::optional<double> FigureValue(std::string_view text);

// Orders `records` by the figure of `order`: the two prices from low to high, the coupon and the
// sales from high to low. Figures compare as numbers; records whose field holds no figure come
// after all that do; records that compare equal keep their order.
void OrderRecords(std::vector<ProductRecord>& records, RecordOrder order);

}  // namespace corvane
