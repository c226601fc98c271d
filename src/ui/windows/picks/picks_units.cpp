// The Picks window's table: no grid; its paging row stands on the window and the picks area
// 外形框3 holds two labels that show nothing when the window opens.
#include "ui/windows/picks/picks_units.h"

#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

// A single unit: the band frame across the top, 976 wide, placed before the keyword band's own
// units.
constexpr UnitPlan kFrame[] = {
    {.name = band_units::kBandFrame,
     .kind = UnitKind::kShape,
     .left = 1,
     .top = 3,
     .width = 976,
     .height = 43},
};

// The paging buttons differ only in `left`. They share a row at top 50, are 96 by 24 with bold
// centred 12px captions, and report clicks.
constexpr UnitPlan WindowButton(std::string_view name, std::string_view caption, int left) {
  return {.name = name,
          .kind = UnitKind::kButton,
          .left = left,
          .top = 50,
          .width = 96,
          .height = 24,
          .text = caption,
          .font_px = 12,
          .bold = true,
          .align = Align::kCenter,
          .events = kClicked};
}

// The count box, at 212 and 65 wide, sits inside the count label's span of 184 to 298, over the
// gap in its text. The box starts at 75. The picks area starts at top 80, and the strip frame at
// 891 stands just right of the area's edge at 2 + 887 = 889.
constexpr UnitPlan kBody[] = {
    {.name = picks_units::kCountLabel,
     .kind = UnitKind::kLabel,
     .left = 184,
     .top = 48,
     .width = 114,
     .height = 29,
     .text = "显示          条",
     .font_px = 12,
     .bold = true,
     .color = kBlue},
    {.name = picks_units::kCountBox,
     .kind = UnitKind::kEdit,
     .left = 212,
     .top = 52,
     .width = 65,
     .height = 20,
     .text = "75",
     .font_px = 16,
     .bold = true,
     .color = kRed,
     .align = Align::kCenter},
    WindowButton(band_units::kPrevious, "上一页", 328),
    WindowButton(band_units::kNext, "下一页", 448),
    {.name = picks_units::kCountLine,
     .kind = UnitKind::kLabel,
     .left = 640,
     .top = 48,
     .width = 232,
     .height = 32,
     .font_px = 14,
     .bold = true,
     .color = kRed,
     .align = Align::kCenter},
    {.name = picks_units::kPicksArea,
     .kind = UnitKind::kShape,
     .left = 2,
     .top = 80,
     .width = 887,
     .height = 714},
    {.name = picks_units::kProductCard,
     .kind = UnitKind::kLabel,
     .container = picks_units::kPicksArea,
     .left = 6,
     .top = 0,
     .width = 0,
     .height = 0,
     .font_px = 12,
     .bold = true,
     .color = kBlue,
     .align = Align::kCenter,
     .word_wrap = true,
     .border = true},
    {.name = picks_units::kSearchCard,
     .kind = UnitKind::kLabel,
     .container = picks_units::kPicksArea,
     .left = -170,
     .top = -30,
     .width = 170,
     .height = 30,
     .font_px = 14,
     .bold = true,
     .color = kBlue,
     .align = Align::kCenter,
     .events = kLeftPressed},
    {.name = band_units::kStripFrame,
     .kind = UnitKind::kShape,
     .left = 891,
     .top = 48,
     .width = 83,
     .height = 749},
};

}  // namespace

// The plan is built on the first call as a function-local static, and the reference stays valid
// for the rest of the program. Groups are placed in the listed order: frame, keyword band, body,
// navigation strip.
const WindowPlan& PicksWindowPlan() {
  static const WindowPlan plan{
      .title = " 精品搜索 ",
      .width = 990,
      .height = 830,
      .placement = Placement::kCentred,
      .sizable = false,
      .events = kCreated | kAboutToBeDestroyed,
      .unit_groups = {kFrame, KeywordBandUnits(false), kBody, NavigationStripUnits()},
      .menus = {}};
  return plan;
}

}  // namespace corvane
