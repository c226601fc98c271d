/*
 * Checks that the grid captions come in field order and that a record's fields can be set by Field
 * name, land in the matching slot of its fields array, and have fixed output keys.
 */
#include "results/product_record.h"

#include <gtest/gtest.h>

#include "support/source_test_support.h"

namespace corvane {
namespace {

TEST(ProductRecordTest, HeaderTextsAreTheGridCaptionsInFieldOrder) {
  const char* const expected[kFieldCount] = {"商品图片", "商品名称", "原价格", "优惠券",  "券后价",
                                             "付款笔数", "商品地区", "原地址", "优惠地址"};
  const auto& headers = HeaderTexts();
  for (int i = 0; i < kFieldCount; ++i) {
    EXPECT_EQ(headers[i], Text(expected[i])) << i;
    EXPECT_TRUE(headers[i].size() == 9 || headers[i].size() == 12) << i;  // 3 or 4 characters
  }
}

TEST(ProductRecordTest, FieldsAreAddressedByNameAndKeyedForOutput) {
  ProductRecord record;
  record[Field::kCouponUrl] = "http://x/quan";
  // kCouponUrl is the last of the nine fields, so it lands at index 8, under the last caption.
  EXPECT_EQ(record.fields[8], "http://x/quan");
  EXPECT_EQ(FieldKey(Field::kImageUrl), "image_url");
  EXPECT_EQ(FieldKey(Field::kPriceAfterCoupon), "price_after_coupon");
  EXPECT_EQ(FieldKey(Field::kCouponUrl), "coupon_url");
}

}  // namespace
}  // namespace corvane
