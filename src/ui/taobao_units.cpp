// The Taobao search window's table.
#include "ui/search_band_units.h"
#include "ui/window_tables.h"

namespace corvane {
namespace {

constexpr UnitPlan kFrame[] = {
    {.name = "外形框1", .kind = UnitKind::kShape, .left = 2, .top = 1, .width = 976, .height = 80},
};

constexpr UnitPlan kBody[] = {
    PagingButton("按钮上", "上一页", 67, 12),
    PagingButton("按钮下", "下一页", 136, 12),
    JumpLabel(),
    {.name = "编辑框2",
     .kind = UnitKind::kEdit,
     .container = "外形框1",
     .left = 241,
     .top = 48,
     .width = 48,
     .height = 19},
    PagingButton("按钮跳", "跳页", 315, 0),
    SortBox("单选框综合", "综合排序", 382, 74, false),
    SortBox("单选框人气", "按人气排序", 462, 86, false),
    SortBox("单选框销量", "按销量排序", 558, 86, true),
    SortBox("单选框信用", "按信用排序", 654, 86, false),
    SortBox("单选框低", "价格从低到高", 750, 98, false),
    SortBox("单选框高", "价格从高到低", 859, 101, false),
    {.name = "高级表格tb",
     .kind = UnitKind::kGrid,
     .left = 2,
     .top = 82,
     .width = 894,
     .height = 488,
     .events = kRightPressed},
    // Not in the window's original layout: the count line and what a search ran into need a place,
    // and the free strip below the grid is where the user looks after a search.
    {.name = "标签状态",
     .kind = UnitKind::kLabel,
     .left = 2,
     .top = 574,
     .width = 894,
     .height = 20,
     .font_px = 12,
     .bold = true,
     .color = kBlue,
     .added = true},
    {.name = "外形框2",
     .kind = UnitKind::kShape,
     .left = 896,
     .top = 82,
     .width = 83,
     .height = 566},
};

constexpr std::string_view kPriceMenu[] = {"查询选择商品优惠券", "-", "查询全部商品优惠券", "-",
                                           "点击查看商品"};
constexpr std::string_view kCouponMenu[] = {"领券购买"};
constexpr MenuPlan kMenus[] = {{"查优惠价", kPriceMenu}, {"领券", kCouponMenu}};

}  // namespace

const WindowPlan& TaobaoWindowPlan() {
  static const WindowPlan plan{
      .id = WindowId::kTaobao,
      .key = "taobao",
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
