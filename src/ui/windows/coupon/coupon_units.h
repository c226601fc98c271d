// The two coupon search windows' unit tables and the names of their own units (the keyword band,
// the paging buttons and the navigation strip are named in search_band_units.h).
#pragma once

#include <string_view>

#include "ui/framework/unit_plan.h"

namespace corvane {

namespace coupon_units {
inline constexpr std::string_view kJumpBox = "编辑框跳";
inline constexpr std::string_view kPageLabel = "标签页";
// The first window's boxes, which order the records shown.
inline constexpr std::string_view kByOriginalPrice = "单选框原价";
inline constexpr std::string_view kByCoupon = "单选框优惠券";
inline constexpr std::string_view kByPriceAfterCoupon = "单选框券后价";
inline constexpr std::string_view kBySales = "单选框销量";
// The second window's boxes, which choose the listing's sort.
inline constexpr std::string_view kListByTime = "单选框人气";
inline constexpr std::string_view kListByPrice = "单选框价格";
inline constexpr std::string_view kListBySales = "单选框销量";
inline constexpr std::string_view kGrid1 = "高级表格1";
inline constexpr std::string_view kGrid2 = "高级表格2";
// The row menu and its item on each window (the first window's item is written 领卷).
inline constexpr std::string_view kProductMenu = "商品查询";
inline constexpr std::string_view kBuy1 = "立即领卷购买";
inline constexpr std::string_view kBuy2 = "立即领券购买";
}  // namespace coupon_units

const WindowPlan& Coupon1WindowPlan();
const WindowPlan& Coupon2WindowPlan();

}  // namespace corvane
