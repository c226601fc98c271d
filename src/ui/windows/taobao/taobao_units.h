// The Taobao search window's unit table and the names of its own units (the keyword band, the
// paging buttons and the navigation strip are named in search_band_units.h).
#pragma once

#include <string_view>

#include "ui/framework/unit_plan.h"

namespace corvane {

namespace taobao_units {
inline constexpr std::string_view kJumpBox = "编辑框2";
inline constexpr std::string_view kSortDefault = "单选框综合";
inline constexpr std::string_view kSortPopularity = "单选框人气";
inline constexpr std::string_view kSortSales = "单选框销量";
inline constexpr std::string_view kSortCredit = "单选框信用";
inline constexpr std::string_view kSortPriceAsc = "单选框低";
inline constexpr std::string_view kSortPriceDesc = "单选框高";
inline constexpr std::string_view kGrid = "高级表格tb";
// The row menu over every column but the coupon ones, and its items.
inline constexpr std::string_view kPriceMenu = "查优惠价";
inline constexpr std::string_view kLookUpSelected = "查询选择商品优惠券";
inline constexpr std::string_view kLookUpAll = "查询全部商品优惠券";
inline constexpr std::string_view kViewProduct = "点击查看商品";
// The row menu over the coupon columns, and its item.
inline constexpr std::string_view kCouponMenu = "领券";
inline constexpr std::string_view kBuy = "领券购买";
}  // namespace taobao_units

const WindowPlan& TaobaoWindowPlan();

}  // namespace corvane
