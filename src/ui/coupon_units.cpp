// The tables of the two coupon search windows: the same layout, with four disabled sort boxes on
// the first and three enabled ones on the second.
#include "ui/search_band_units.h"
#include "ui/window_tables.h"

namespace corvane {
namespace {

// Both windows' frames carry the same name, "外形框1", which the paging row's edit box and the page
// label name as their container; only the top differs, 4 on the first window and 5 on the second.
constexpr UnitPlan Frame(int top) {
  return {.name = "外形框1",
          .kind = UnitKind::kShape,
          .left = 1,
          .top = top,
          .width = 976,
          .height = 80};
}

// One-element arrays, so each frame can stand as a unit group beside the longer rows.
constexpr UnitPlan kFrame1[] = {Frame(4)};
constexpr UnitPlan kFrame2[] = {Frame(5)};

// Shared unchanged by both window plans, so a change here moves the paging controls on both
// windows.
constexpr UnitPlan kPagingRow[] = {
    PagingButton("按钮上", "上一页", 67, 12),
    PagingButton("按钮下", "下一页", 136, 12),
    JumpLabel(),
    {.name = "编辑框跳",
     .kind = UnitKind::kEdit,
     .container = "外形框1",
     .left = 241,
     .top = 48,
     .width = 48,
     .height = 19,
     .font_px = 16,
     .bold = true,
     .color = kBlue,
     .align = Align::kCenter},
    PagingButton("按钮跳", "跳页", 315, 0),
};

// The first window's boxes order the records it shows (its search has no sort key), so a click
// on one reaches the window once a search has enabled them.
constexpr UnitPlan LocalSortBox(std::string_view name, std::string_view caption, int left,
                                int width, bool checked) {
  // The events that SortBox set are overwritten, not added to: a local box reports kClicked alone.
  UnitPlan box = SortBox(name, caption, left, width, checked, false);
  box.events = kClicked;
  return box;
}

// Only the sales box starts checked. Each left is the previous left plus its width (382 + 74 =
// 456, 456 + 86 = 542), except the last box, which starts at 630 rather than 628.
constexpr UnitPlan kSortRow1[] = {
    LocalSortBox("单选框原价", "原价排序", 382, 74, false),
    LocalSortBox("单选框优惠券", "优惠券排序", 456, 86, false),
    LocalSortBox("单选框券后价", "券后价排序", 542, 86, false),
    LocalSortBox("单选框销量", "按销量排序", 630, 86, true),
};

// The second row starts checked on the popularity box and keeps the events SortBox gives it.
constexpr UnitPlan kSortRow2[] = {
    SortBox("单选框人气", "按人气排序", 389, 86, true),
    SortBox("单选框价格", "按价格排序", 522, 86, false),
    SortBox("单选框销量", "按销量排序", 655, 86, false),
};

// Spans x 743 to 903 inside the frame it names as container.
constexpr UnitPlan PageLabel() {
  return {.name = "标签页",
          .kind = UnitKind::kLabel,
          .container = "外形框1",
          .left = 743,
          .top = 50,
          .width = 160,
          .height = 17,
          .font_px = 14,
          .bold = true,
          .color = kRed,
          .align = Align::kCenter};
}

// The grid runs from x 1 to 895 (1 + 894), exactly where Strip begins, so the two abut; at 488
// high it ends at 573 on the first window (85 + 488).
constexpr UnitPlan Grid(std::string_view name, int top) {
  return {.name = name,
          .kind = UnitKind::kGrid,
          .left = 1,
          .top = top,
          .width = 894,
          .height = 488,
          .events = kRightPressed};
}

constexpr UnitPlan Strip(int top) {
  return {.name = "外形框2",
          .kind = UnitKind::kShape,
          .left = 895,
          .top = top,
          .width = 83,
          .height = 566};
}

// The status line under the grid (added): the count line, the page, or what a search ran into.
constexpr UnitPlan StatusLine(int top) {
  // At top 575 on the first window it sits two pixels under the grid's bottom edge at 573.
  return {.name = "标签状态",
          .kind = UnitKind::kLabel,
          .left = 1,
          .top = top,
          .width = 894,
          .height = 20,
          .font_px = 12,
          .bold = true,
          .color = kBlue,
          .added = true};
}

// The second window uses its own grid name, and its tops are one pixel lower (85/86, 575/576),
// matching its frame's shift from 4 to 5.
constexpr UnitPlan kRest1[] = {PageLabel(), Grid("高级表格1", 85), StatusLine(575), Strip(85)};
constexpr UnitPlan kRest2[] = {PageLabel(), Grid("高级表格2", 86), StatusLine(576), Strip(86)};

// Each window keeps its own item list, so the buy item's caption is set per window even under the
// same "商品查询" menu.
constexpr std::string_view kBuyMenu1[] = {"立即领卷购买"};
constexpr std::string_view kBuyMenu2[] = {"立即领券购买"};
constexpr MenuPlan kMenus1[] = {{"商品查询", kBuyMenu1}};
constexpr MenuPlan kMenus2[] = {{"商品查询", kBuyMenu2}};

}  // namespace

const WindowPlan& Coupon1WindowPlan() {
  // Built once on the first call (a function-local static) and returned by reference, so callers
  // may keep the reference for the rest of the program. The frame's group comes first in
  // unit_groups, ahead of the groups whose units name "外形框1" as their container.
  static const WindowPlan plan{.id = WindowId::kCoupon1,
                               .key = "coupon1",
                               .title = " Corvane--搜优惠券一",
                               .width = 990,
                               .height = 812,
                               .placement = Placement::kMaximized,
                               .sizable = false,
                               .events = kCreated | kSizeChanged,
                               .unit_groups = {kFrame1, KeywordBandUnits(true), kPagingRow,
                                               kSortRow1, kRest1, NavigationStripUnits()},
                               .menus = kMenus1};
  return plan;
}

const WindowPlan& Coupon2WindowPlan() {
  // Differs from the first plan only in id, key, title, frame, sort row, the rest row and menus;
  // the keyword band, paging row and navigation strip come from the same sources.
  static const WindowPlan plan{.id = WindowId::kCoupon2,
                               .key = "coupon2",
                               .title = " Corvane--搜优惠券二",
                               .width = 990,
                               .height = 812,
                               .placement = Placement::kMaximized,
                               .sizable = false,
                               .events = kCreated | kSizeChanged,
                               .unit_groups = {kFrame2, KeywordBandUnits(true), kPagingRow,
                                               kSortRow2, kRest2, NavigationStripUnits()},
                               .menus = kMenus2};
  return plan;
}

}  // namespace corvane
