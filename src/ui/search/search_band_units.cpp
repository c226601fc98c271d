/*
 * Defines the shared keyword band and navigation strip as constexpr unit plans held in static
 * arrays. The band has two variants that differ only in the events the keyword box binds, and
 * KeywordBandUnits picks between them. The strip is four equal buttons stacked down the strip
 * frame at tops 11, 50, 89 and 129. The returned spans view arrays with static storage, so they
 * stay valid for the whole program and callers may keep them.
 */
#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

// The events mask is the only thing that differs between the two band variants.
constexpr UnitPlan KeywordBox(unsigned events) {
  return {.name = band_units::kKeyword,
          .kind = UnitKind::kEdit,
          .container = band_units::kBandFrame,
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

constexpr UnitPlan kKeywordLabel{.name = band_units::kKeywordLabel,
                                 .kind = UnitKind::kLabel,
                                 .container = band_units::kBandFrame,
                                 .left = 10,
                                 .top = 15,
                                 .width = 55,
                                 .height = 15,
                                 .text = "商品名称:",
                                 .font_px = 12,
                                 .bold = true,
                                 .color = kBlue};

constexpr UnitPlan kSearchButton{.name = band_units::kSearch,
                                 .kind = UnitKind::kButton,
                                 .container = band_units::kBandFrame,
                                 .left = 886,
                                 .top = 11,
                                 .width = 80,
                                 .height = 24,
                                 .text = "点击搜索",
                                 .font_px = 12,
                                 .bold = true,
                                 .events = kClicked};

// Each band lists label, keyword box and search button, in that order.
constexpr UnitPlan kBandPlain[] = {kKeywordLabel, KeywordBox(kNoEvent), kSearchButton};
constexpr UnitPlan kBandWatched[] = {kKeywordLabel, KeywordBox(kContentChanged), kSearchButton};

// Each strip button is 80 x 32 at left 1 in the strip frame, centred; only the name, caption and
// top vary.
constexpr UnitPlan NavButton(std::string_view name, std::string_view caption, int top) {
  return {.name = name,
          .kind = UnitKind::kButton,
          .container = band_units::kStripFrame,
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
    NavButton(band_units::kToCoupon1, "搜优惠券一", 11),
    NavButton(band_units::kToCoupon2, "搜优惠券二", 50),
    NavButton(band_units::kToPicks, "精品搜索", 89),
    NavButton(band_units::kToTaobao, "搜淘宝全站", 129),
};

}  // namespace

// Returning an array builds a span over its whole static extent.
std::span<const UnitPlan> KeywordBandUnits(bool keyword_binds_content_changed) {
  if (keyword_binds_content_changed) return kBandWatched;
  return kBandPlain;
}

std::span<const UnitPlan> NavigationStripUnits() {
  return kStrip;
}

}  // namespace corvane
