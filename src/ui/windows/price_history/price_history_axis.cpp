#include "ui/windows/price_history/price_history_axis.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// About this many intervals between the lowest and the highest price.
constexpr double kIntervals = 4;
// A price nearer than this share of a step to an end of the axis gets another step there, so
// that its point is not drawn on the chart's edge.
constexpr double kEdgeShare = 0.25;

// The smallest 1, 2 or 5 times a power of ten that is at least `raw` (> 0).
double NiceStep(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    // A little slack: 0.30000000000000004 is 3 times 0.1.
    if (factor * power >= raw * (1 - 1e-9)) return factor * power;
  }
  return 10 * power;
}

}  // namespace

std::vector<double> PriceTicks::Values() const {
  std::vector<double> values;
  for (int k = 0; k < count; ++k) values.push_back(first + step * k);
  return values;
}

PriceTicks PriceAxisTicks(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high)) return {};
  if (low > high) std::swap(low, high);
  double span = high - low;
  if (span <= 0) span = std::max(std::abs(high) / 10, 1.0);
  PriceTicks ticks;
  ticks.step = NiceStep(span / kIntervals);
  // The ends counted in steps, so that every tick is a whole multiple of the step.
  auto bottom = static_cast<long long>(std::floor(low / ticks.step + 1e-9));
  auto top = static_cast<long long>(std::ceil(high / ticks.step - 1e-9));
  const long long floor_steps = low >= 0 ? 0 : bottom - 1;
  if (low - bottom * ticks.step < kEdgeShare * ticks.step)
    bottom = std::max(floor_steps, bottom - 1);
  if (top * ticks.step - high < kEdgeShare * ticks.step) ++top;
  if (top - bottom < 2) {
    // A third tick, on the side with less room, unless that side is held at 0.
    const bool below = bottom > floor_steps && low - bottom * ticks.step < top * ticks.step - high;
    if (below) {
      --bottom;
    } else {
      ++top;
    }
  }
  ticks.first = bottom * ticks.step;
  ticks.count = static_cast<int>(top - bottom) + 1;
  ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(ticks.step) + 1e-9)));
  return ticks;
}

TimeRange TimeAxisRange(std::int64_t first_ms, std::int64_t last_ms) {
  if (last_ms < first_ms) std::swap(first_ms, last_ms);
  const std::int64_t span_ms = last_ms - first_ms;
  TimeRange range;
  range.ticks = span_ms < 60'000 ? 3 : 5;
  // A tenth of the span on each side, so that the first and last points stand clear of the
  // edges; a single moment gets a minute each side.
  std::int64_t pad_ms = span_ms < 1000 ? 60'000 : span_ms / 10;
  const std::int64_t shortest_ms = std::int64_t{1000} * (range.ticks - 1);
  pad_ms = std::max(pad_ms, (shortest_ms - span_ms + 1) / 2);
  range.first_ms = first_ms - pad_ms;
  range.last_ms = last_ms + pad_ms;
  return range;
}

}  // namespace corvane
