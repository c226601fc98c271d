// The units every search window shares: the keyword band inside the shape box 外形框1 and the
// navigation strip inside the shape box 外形框2 (the two boxes stand where each window puts them),
// with the names of the units that more than one window has.
#pragma once

#include <span>
#include <string_view>

#include "ui/framework/unit_plan.h"

namespace corvane {

namespace band_units {
inline constexpr std::string_view kBandFrame = "外形框1";
inline constexpr std::string_view kKeywordLabel = "标签1";
inline constexpr std::string_view kKeyword = "编辑框关键字";
inline constexpr std::string_view kSearch = "按钮搜索";
// The navigation strip and its buttons (each opens the window whose registry row names it).
inline constexpr std::string_view kStripFrame = "外形框2";
inline constexpr std::string_view kToCoupon1 = "按钮搜1";
inline constexpr std::string_view kToCoupon2 = "按钮搜2";
inline constexpr std::string_view kToPicks = "按钮搜精品";
inline constexpr std::string_view kToTaobao = "按钮搜淘宝";
// The paging row.
inline constexpr std::string_view kPrevious = "按钮上";
inline constexpr std::string_view kNext = "按钮下";
inline constexpr std::string_view kJump = "按钮跳";
inline constexpr std::string_view kJumpLabel = "标签2";
// The status line under a grid (added to the original layouts).
inline constexpr std::string_view kStatus = "标签状态";
// The item every row menu of a grid adds: the row's product address to the clipboard.
inline constexpr std::string_view kCopyLink = "复制商品网址";
inline constexpr std::string_view kRowMenuAddedItems[] = {kCopyLink};
}  // namespace band_units

// 标签1, 编辑框关键字 and 按钮搜索. `keyword_binds_content_changed`: whether the keyword box
// binds its content-changed event on this window.
std::span<const UnitPlan> KeywordBandUnits(bool keyword_binds_content_changed);
// 按钮搜1, 按钮搜2, 按钮搜精品 and 按钮搜淘宝, top to bottom.
std::span<const UnitPlan> NavigationStripUnits();

// A sort radio box of the paging row inside 外形框1 (bold 12, blue).
inline constexpr UnitPlan SortBox(std::string_view name, std::string_view caption, int left,
                                  int width, bool checked, bool enabled = true) {
  return {.name = name,
          .kind = UnitKind::kRadio,
          .container = band_units::kBandFrame,
          .left = left,
          .top = 50,
          .width = width,
          .height = 17,
          .text = caption,
          .font_px = 12,
          .bold = true,
          .color = kBlue,
          .enabled = enabled,
          .checked = checked};
}

// A paging button of 外形框1 (58 x 22); font_px 0: the default user-interface font.
inline constexpr UnitPlan PagingButton(std::string_view name, std::string_view caption, int left,
                                       int font_px) {
  return {.name = name,
          .kind = UnitKind::kButton,
          .container = band_units::kBandFrame,
          .left = left,
          .top = 48,
          .width = 58,
          .height = 22,
          .text = caption,
          .font_px = font_px,
          .bold = font_px != 0,
          .align = Align::kCenter,
          .events = kClicked};
}

// The label "跳到        页" (eight spaces) whose gap the jump box covers.
inline constexpr UnitPlan JumpLabel() {
  return {.name = band_units::kJumpLabel,
          .kind = UnitKind::kLabel,
          .container = band_units::kBandFrame,
          .left = 211,
          .top = 48,
          .width = 98,
          .height = 18,
          .text = "跳到        页",
          .font_px = 12,
          .bold = true,
          .color = kRed};
}

}  // namespace corvane
