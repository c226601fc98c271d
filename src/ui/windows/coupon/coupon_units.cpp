// The tables of the two coupon search windows: the same layout, with four disabled sort boxes on
// the first and three enabled ones on the second.
#include "ui/windows/coupon/coupon_units.h"

#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

// The band frame is the same size on both windows and differs only in its top, 4 on the first and
// 5 on the second. The grid, status line and strip below it are likewise one pixel lower on the
// second window.
constexpr UnitPlan Frame(int top) {
  return {.name = band_units::kBandFrame,
          .kind = UnitKind::kShape,
          .left = 1,
          .top = top,
          .width = 976,
          .height = 80};
}

constexpr UnitPlan kFrame1[] = {Frame(4)};
constexpr UnitPlan kFrame2[] = {Frame(5)};

// Shared by both windows. The jump box names the band frame as its container, so its left 241 and
// top 48 are measured inside that frame.
constexpr UnitPlan kPagingRow[] = {
    PagingButton(band_units::kPrevious, "上一页", 67, 12),
    PagingButton(band_units::kNext, "下一页", 136, 12),
    JumpLabel(),
    {.name = coupon_units::kJumpBox,
     .kind = UnitKind::kEdit,
     .container = band_units::kBandFrame,
     .left = 241,
     .top = 48,
     .width = 48,
     .height = 19,
     .font_px = 16,
     .bold = true,
     .color = kBlue,
     .align = Align::kCenter},
    PagingButton(band_units::kJump, "跳页", 315, 0),
};

// The first window's boxes order the records it shows (its search has no sort key), so a click
// on one reaches the window once a search has enabled them.
constexpr UnitPlan LocalSortBox(std::string_view name, std::string_view caption, int left,
                                int width, bool checked) {
  // Builds the shared sort box with its last argument false, then sets the click event. The
  // assignment replaces whatever events SortBox set rather than adding to them.
  UnitPlan box = SortBox(name, caption, left, width, checked, false);
  box.events = kClicked;
  return box;
}

// Sales starts checked, which is also the order CouponWindow::CheckedOrder falls back to when no
// box is checked.
constexpr UnitPlan kSortRow1[] = {
    LocalSortBox(coupon_units::kByOriginalPrice, "原价排序", 382, 74, false),
    LocalSortBox(coupon_units::kByCoupon, "优惠券排序", 456, 86, false),
    LocalSortBox(coupon_units::kByPriceAfterCoupon, "券后价排序", 542, 86, false),
    LocalSortBox(coupon_units::kBySales, "按销量排序", 630, 86, true),
};

// No click event is set on these boxes, so checking one does nothing by itself; the window reads
// the checked box at its next search or paging click. 人气 starts checked.
constexpr UnitPlan kSortRow2[] = {
    SortBox(coupon_units::kListByTime, "按人气排序", 389, 86, true),
    SortBox(coupon_units::kListByPrice, "按价格排序", 522, 86, false),
    SortBox(coupon_units::kListBySales, "按销量排序", 655, 86, false),
};

// A red, centered label inside the band frame, where the window writes the page words after each
// answer.
constexpr UnitPlan PageLabel() {
  return {.name = coupon_units::kPageLabel,
          .kind = UnitKind::kLabel,
          .container = band_units::kBandFrame,
          .left = 743,
          .top = 50,
          .width = 160,
          .height = 17,
          .font_px = 14,
          .bold = true,
          .color = kRed,
          .align = Align::kCenter};
}

// Each window gets its grid under its own name. Both grids take right presses, which the window
// answers with its row menu.
constexpr UnitPlan Grid(std::string_view name, int top) {
  return {.name = name,
          .kind = UnitKind::kGrid,
          .left = 1,
          .top = top,
          .width = 894,
          .height = 488,
          .events = kRightPressed};
}

// The strip's left 895 is where the grid ends: grid left 1 plus width 894.
constexpr UnitPlan Strip(int top) {
  return {.name = band_units::kStripFrame,
          .kind = UnitKind::kShape,
          .left = 895,
          .top = top,
          .width = 83,
          .height = 566};
}

// The status line under the grid (added): the count line, the page, or what a search ran into.
constexpr UnitPlan StatusLine(int top) {
  // The top follows from the grid. For example, the first grid's top 85 plus its height 488 gives
  // 573, and the line sits two pixels lower at 575.
  return {.name = band_units::kStatus,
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

// The grid, status line and strip each sit one pixel lower in kRest2 than here, matching the
// frames' tops of 4 and 5.
constexpr UnitPlan kRest1[] = {PageLabel(), Grid(coupon_units::kGrid1, 85), StatusLine(575),
                               Strip(85)};
constexpr UnitPlan kRest2[] = {PageLabel(), Grid(coupon_units::kGrid2, 86), StatusLine(576),
                               Strip(86)};

// Each window has one buy item, spelled as its own item name.
constexpr std::string_view kBuyMenu1[] = {coupon_units::kBuy1};
constexpr std::string_view kBuyMenu2[] = {coupon_units::kBuy2};
// Names the row menu 商品查询, with the window's buy item and, as its third member, the band's
// kRowMenuAddedItems.
constexpr MenuPlan kMenus1[] = {
    {coupon_units::kProductMenu, kBuyMenu1, band_units::kRowMenuAddedItems}};
constexpr MenuPlan kMenus2[] = {
    {coupon_units::kProductMenu, kBuyMenu2, band_units::kRowMenuAddedItems}};

}  // namespace

// A function-local static, built on the first call and returned by reference, so every caller
// shares one table. The groups run frame, keyword band, paging row, sort row, rest and navigation
// strip; the window is maximized and not sizable.
const WindowPlan& Coupon1WindowPlan() {
  static const WindowPlan plan{.title = " Corvane--搜优惠券一",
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

// Matches the first table except for its title, frame, sort row, rest group and menus.
const WindowPlan& Coupon2WindowPlan() {
  static const WindowPlan plan{.title = " Corvane--搜优惠券二",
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
