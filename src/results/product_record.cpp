#include "results/product_record.h"

#include "text/codepage.h"

namespace corvane {

const std::array<Text, kFieldCount>& HeaderTexts() {
  static const std::array<Text, kFieldCount> headers = {
      Utf8ToGbk("商品图片"), Utf8ToGbk("商品名称"), Utf8ToGbk("原价格"),
      Utf8ToGbk("优惠券"),   Utf8ToGbk("券后价"),   Utf8ToGbk("付款笔数"),
      Utf8ToGbk("商品地区"), Utf8ToGbk("原地址"),   Utf8ToGbk("优惠地址"),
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
