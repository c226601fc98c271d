// The settings window's table: a caption and a box a row, the check's answer under them, and
// the three buttons at the bottom. Captions take 120 pixels, room for seven characters of the
// default font; boxes are 26 pixels high, a line of CJK text with its edges.
#include "ui/windows/settings/settings_units.h"

namespace corvane {
namespace {

using namespace settings_units;

// Captions start at 16 and end at 136; boxes start at 140, leaving a 4-pixel gap between a caption
// and its box.
constexpr int kCaptionLeft = 16;
constexpr int kCaptionWidth = 120;
constexpr int kBoxLeft = 140;
constexpr int kBoxWidth = 420;
constexpr int kBoxHeight = 26;

// top is the row's top; the caption sits 3 pixels lower and is 20 high, which centres it on the
// 26-pixel box: 3 + 20 + 3 = 26.
constexpr UnitPlan Caption(std::string_view name, int top, std::string_view text) {
  return {.name = name,
          .kind = UnitKind::kLabel,
          .left = kCaptionLeft,
          .top = top + 3,
          .width = kCaptionWidth,
          .height = 20,
          .text = text,
          .added = true};
}

constexpr UnitPlan Box(std::string_view name, int top) {
  return {.name = name,
          .kind = UnitKind::kEdit,
          .left = kBoxLeft,
          .top = top,
          .width = kBoxWidth,
          .height = kBoxHeight,
          .added = true};
}

// All buttons share the row at top 360, 30 high, below the check answer that ends at 282 + 66 =
// 348; only the buttons report clicks.
constexpr UnitPlan Button(std::string_view name, int left, std::string_view text) {
  return {.name = name,
          .kind = UnitKind::kButton,
          .left = left,
          .top = 360,
          .width = 96,
          .height = 30,
          .text = text,
          .align = Align::kCenter,
          .events = kClicked,
          .added = true};
}

// Rows are 38 pixels apart (16, 54, …, 244): a 26-pixel box and a 12-pixel gap. The radio pair
// sits at 170, 2 pixels below its row, which centres its 22-pixel height on the row. The answer
// spans 140 + 420 − 16 = 544 pixels, from 16 to the boxes' right edge at 560, and Cancel at 464 +
// 96 also ends at 560.
constexpr UnitPlan kUnits[] = {
    Caption(kCouponRootLabel, 16, "优惠券网站地址"),
    Box(kCouponRoot, 16),
    Caption(kCookieLabel, 54, "淘宝 Cookie"),
    Box(kCookie, 54),
    Caption(kProxyLabel, 92, "代理"),
    Box(kProxy, 92),
    Caption(kCaFileLabel, 130, "证书文件"),
    Box(kCaFile, 130),
    Caption(kHistoryLabel, 168, "记录价格历史"),
    {.name = kHistoryOn,
     .kind = UnitKind::kRadio,
     .left = kBoxLeft,
     .top = 170,
     .width = 80,
     .height = 22,
     .text = "记录",
     .checked = true,
     .added = true},
    {.name = kHistoryOff,
     .kind = UnitKind::kRadio,
     .left = kBoxLeft + 96,
     .top = 170,
     .width = 96,
     .height = 22,
     .text = "不记录",
     .added = true},
    Caption(kHistoryPathLabel, 206, "价格历史文件"),
    Box(kHistoryPath, 206),
    Caption(kUpdateServerLabel, 244, "更新服务器地址"),
    Box(kUpdateServer, 244),
    {.name = kCheckResult,
     .kind = UnitKind::kLabel,
     .left = kCaptionLeft,
     .top = 282,
     .width = kBoxLeft + kBoxWidth - kCaptionLeft,
     .height = 66,
     .word_wrap = true,
     .added = true},
    Button(kCheck, kCaptionLeft, "检查"),
    Button(kSave, 356, "保存"),
    Button(kCancel, 464, "取消"),
};

}  // namespace

// Built once on the first call and returned by reference, so every caller shares the same plan;
// the 586-pixel width leaves 26 pixels to the right of the 560 edge.
const WindowPlan& SettingsWindowPlan() {
  static const WindowPlan plan{.title = " Corvane--设置",
                               .width = 586,
                               .height = 442,
                               .placement = Placement::kCentred,
                               .sizable = false,
                               .events = 0,
                               .unit_groups = {kUnits},
                               .menus = {},
                               .added = true};
  return plan;
}

}  // namespace corvane
