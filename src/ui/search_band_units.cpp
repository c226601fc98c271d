/*
 * Builds the constant unit tables shared by the search windows: the keyword band (label, keyword
 * box and search button inside 外形框1) and the navigation strip (four buttons inside 外形框2), plus the
 * pairing of strip buttons with windows. The arrays are constexpr at namespace scope, so the spans
 * handed out stay valid for the program's whole run. Every unit here names a container, so a
 * window's table must list the matching shape box in an earlier group.
 */
#include "ui/search_band_units.h"

namespace corvane {
namespace {

// Takes the event mask so one place and look yields both band variants; the only difference is
// kNoEvent or kContentChanged.
constexpr UnitPlan KeywordBox(unsigned events) {
  return {.name = "编辑框关键字",
          .kind = UnitKind::kEdit,
          .container = "外形框1",
          .left = 68,
          .top = 7,
          .width = 808,
          .height = 32,
          .text = "连衣裙",
          .font_px = 16,
          .bold = true,
          .color = kRed,
          .events = events};
}

constexpr UnitPlan kKeywordLabel{.name = "标签1",
                                 .kind = UnitKind::kLabel,
                                 .container = "外形框1",
                                 .left = 10,
                                 .top = 15,
                                 .width = 55,
                                 .height = 15,
                                 .text = "商品名称:",
                                 .font_px = 12,
                                 .bold = true,
                                 .color = kBlue};

constexpr UnitPlan kSearchButton{.name = "按钮搜索",
                                 .kind = UnitKind::kButton,
                                 .container = "外形框1",
                                 .left = 886,
                                 .top = 11,
                                 .width = 80,
                                 .height = 24,
                                 .text = "点击搜索",
                                 .font_px = 12,
                                 .bold = true,
                                 .events = kClicked};

// Both arrays keep the same order (label, box, button); only the keyword box's events differ.
constexpr UnitPlan kBandPlain[] = {kKeywordLabel, KeywordBox(kNoEvent), kSearchButton};
constexpr UnitPlan kBandWatched[] = {kKeywordLabel, KeywordBox(kContentChanged), kSearchButton};

// Every strip button sits at left 1 in 外形框2, 80 by 32; only name, caption and top vary (11, 50,
// 89, 129).
constexpr UnitPlan NavButton(std::string_view name, std::string_view caption, int top) {
  return {.name = name,
          .kind = UnitKind::kButton,
          .container = "外形框2",
          .left = 1,
          .top = top,
          .width = 80,
          .height = 32,
          .text = caption,
          .font_px = 12,
          .bold = true,
          .align = Align::kCenter,
          .events = kClicked};
}

constexpr UnitPlan kStrip[] = {
    NavButton("按钮搜1", "搜优惠券一", 11),
    NavButton("按钮搜2", "搜优惠券二", 50),
    NavButton("按钮搜精品", "精品搜索", 89),
    NavButton("按钮搜淘宝", "搜淘宝全站", 129),
};

// Each entry's name is the name of a button in kStrip, pairing that button with a WindowId.
constexpr NavigationTarget kTargets[] = {
    {"按钮搜1", WindowId::kCoupon1},
    {"按钮搜2", WindowId::kCoupon2},
    {"按钮搜精品", WindowId::kPicks},
    {"按钮搜淘宝", WindowId::kTaobao},
};

}  // namespace

// BuildUnits throws unless 外形框1 is built earlier in the same window table.
std::span<const UnitPlan> KeywordBandUnits(bool keyword_binds_content_changed) {
  if (keyword_binds_content_changed) return kBandWatched;
  return kBandPlain;
}

// The strip needs 外形框2 in an earlier group of the window's table.
std::span<const UnitPlan> NavigationStripUnits() {
  return kStrip;
}

std::span<const NavigationTarget> NavigationTargets() {
  return kTargets;
}

}  // namespace corvane
