// The Picks window's unit table and the names of its own units (the keyword band, the paging
// buttons and the navigation strip are named in search_band_units.h).
#pragma once

#include <string_view>

#include "ui/framework/unit_plan.h"

namespace corvane {

namespace picks_units {
inline constexpr std::string_view kCountLabel = "标签2";  // "显示          条"
inline constexpr std::string_view kCountBox = "编辑框1";
inline constexpr std::string_view kCountLine = "标签数量";
inline constexpr std::string_view kPicksArea = "外形框3";
// The two labels that each card copies: the product and the link to its coupon search.
inline constexpr std::string_view kProductCard = "标签商品";
inline constexpr std::string_view kSearchCard = "标签搜索";
}  // namespace picks_units

const WindowPlan& PicksWindowPlan();

}  // namespace corvane
