// The product record: one product as a search source found it, nine text fields in the
// order of the result grid's columns.
#pragma once

#include <array>
#include <string_view>

#include "text/text.h"

namespace corvane {

enum class Field {
  kImageUrl = 0,
  kName,
  kOriginalPrice,
  kCoupon,
  kPriceAfterCoupon,
  kPaymentCount,
  kRegion,
  kOriginalUrl,
  kCouponUrl,
};
inline constexpr int kFieldCount = 9;

struct ProductRecord {
  std::array<Text, kFieldCount> fields;

  Text& operator[](Field f) { return fields[static_cast<int>(f)]; }
  const Text& operator[](Field f) const { return fields[static_cast<int>(f)]; }
  bool operator==(const ProductRecord&) const = default;
};

// The nine header texts of the grid, in field order ("商品图片" ... "优惠地址").
const std::array<Text, kFieldCount>& HeaderTexts();

// The field's key in machine-readable output: "image_url", "name", "original_price", "coupon",
// "price_after_coupon", "payment_count", "region", "original_url", "coupon_url".
std::string_view FieldKey(Field field);

}  // namespace corvane
