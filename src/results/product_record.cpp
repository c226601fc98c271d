/*
 * Supplies the result grid's header texts and each field's machine-readable key. Both follow the
 * order of the Field enumeration, so entry i of HeaderTexts() and FieldKey(Field(i)) describe the
 * same column.
 */
#include "results/product_record.h"

namespace corvane {

const std::array<Text, kFieldCount>& HeaderTexts() {
  // A function-local static, initialised once on the first call even with concurrent callers; the
  // returned reference stays valid for the rest of the program.
  static const std::array<Text, kFieldCount> headers = {
      "商品图片", "商品名称", "原价格", "优惠券",   "券后价",
      "付款笔数", "商品地区", "原地址", "优惠地址",
  };
  return headers;
}

std::string_view FieldKey(Field field) {
  switch (field) {
    case Field::kImageUrl:
      return "image_url";
    case Field::kName:
      return "name";
    case Field::kOriginalPrice:
      return "original_price";
    case Field::kCoupon:
      return "coupon";
    case Field::kPriceAfterCoupon:
      return "price_after_coupon";
    case Field::kPaymentCount:
      return "payment_count";
    case Field::kRegion:
      return "region";
    case Field::kOriginalUrl:
      return "original_url";
    case Field::kCouponUrl:
      return "coupon_url";
  }
  // Reached only for a value outside the enumerators, such as a cast integer, and yields an empty
  // view.
  return {};
}

}  // namespace corvane
