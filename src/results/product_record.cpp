#include "results/product_record.h"

#include "text/codepage.h"

namespace corvane {

const std::array<Text, kFieldCount>& HeaderTexts() {
  static const std::array<Text, kFieldCount> headers = {
      Utf8ToGbk("商品图片").bytes(), Utf8ToGbk("商品名称").bytes(), Utf8ToGbk("原价格").bytes(),
      Utf8ToGbk("优惠券").bytes(),   Utf8ToGbk("券后价").bytes(),   Utf8ToGbk("付款笔数").bytes(),
      Utf8ToGbk("商品地区").bytes(), Utf8ToGbk("原地址").bytes(),   Utf8ToGbk("优惠地址").bytes(),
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
  return {};
}

}  // namespace corvane
