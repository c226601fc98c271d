// The Taobao search window's table.
#include "ui/windows/taobao/taobao_units.h"

#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

// The frame holding the keyword band; the jump box below names it as its container.
constexpr UnitPlan kFrame[] = {
    {.name = band_units::kBandFrame,
     .kind = UnitKind::kShape,
     .left = 2,
     .top = 1,
     .width = 976,
     .height = 80},
};

// The paging buttons, jump box and six sort boxes sit in the band; the grid, status line and strip
// frame sit below it. Only the sales box passes true, and TaobaoWindow::CheckedSort also falls
// back to sales when no box is checked.
constexpr UnitPlan kBody[] = {
    PagingButton(band_units::kPrevious, "上一页", 67, 12),
    PagingButton(band_units::kNext, "下一页", 136, 12),
    JumpLabel(),
    {.name = taobao_units::kJumpBox,
     .kind = UnitKind::kEdit,
     .container = band_units::kBandFrame,
     .left = 241,
     .top = 48,
     .width = 48,
     .height = 19},
    PagingButton(band_units::kJump, "跳页", 315, 0),
    SortBox(taobao_units::kSortDefault, "综合排序", 382, 74, false),
    SortBox(taobao_units::kSortPopularity, "按人气排序", 462, 86, false),
    SortBox(taobao_units::kSortSales, "按销量排序", 558, 86, true),
    SortBox(taobao_units::kSortCredit, "按信用排序", 654, 86, false),
    SortBox(taobao_units::kSortPriceAsc, "价格从低到高", 750, 98, false),
    SortBox(taobao_units::kSortPriceDesc, "价格从高到低", 859, 101, false),
    {.name = taobao_units::kGrid,
     .kind = UnitKind::kGrid,
     .left = 2,
     .top = 82,
     .width = 894,
     .height = 488,
     .events = kRightPressed},
    // Not in the window's original layout: the count line and what a search ran into need a place,
    // and the free strip below the grid is where the user looks after a search.
    {.name = band_units::kStatus,
     .kind = UnitKind::kLabel,
     .left = 2,
     .top = 574,
     .width = 894,
     .height = 20,
     .font_px = 12,
     .bold = true,
     .color = kBlue,
     .added = true},
    {.name = band_units::kStripFrame,
     .kind = UnitKind::kShape,
     .left = 896,
     .top = 82,
     .width = 83,
     .height = 566},
};

// The "-" entries separate the three look-up items.
constexpr std::string_view kPriceMenuItems[] = {
    taobao_units::kLookUpSelected, "-", taobao_units::kLookUpAll, "-", taobao_units::kViewProduct};
constexpr std::string_view kCouponMenuItems[] = {taobao_units::kBuy};
// Both row menus also get band_units::kRowMenuAddedItems after their own items.
constexpr MenuPlan kMenus[] = {
    {taobao_units::kPriceMenu, kPriceMenuItems, band_units::kRowMenuAddedItems},
    {taobao_units::kCouponMenu, kCouponMenuItems, band_units::kRowMenuAddedItems}};

}  // namespace

const WindowPlan& TaobaoWindowPlan() {
  // A function-local static, built on the first call; every later call returns the same plan.
  static const WindowPlan plan{
      .title = " Corvane--淘宝全站搜索",
      .width = 990,
      .height = 708,
      .placement = Placement::kMaximized,
      .sizable = true,
      .events = kCreated | kSizeChanged,
      .unit_groups = {kFrame, KeywordBandUnits(false), kBody, NavigationStripUnits()},
      .menus = kMenus};
  return plan;
}

}  // namespace corvane
