// The axes of the price-history chart: prices on round figures, and a time range whose tick
// labels never repeat.
#pragma once

#include <cstdint>
#include <vector>

namespace corvane {

// An axis from `first` to `first + step * (count - 1)`, every tick a multiple of `step`.
struct PriceTicks {
  double first = 0;
  double step = 1;
  int count = 2;
  int decimals = 0;  // the decimals a tick label needs for `step`

  double last() const { return first + step * (count - 1); }
  // The tick values, lowest first.
  std::vector<double> Values() const;
};

// The ticks for prices from `low` to `high`: a step of 1, 2 or 5 times a power of ten giving
// about four intervals, the range rounded out to it with the lowest and highest prices clear of
// the ends, at least three ticks, and never below 0 for prices that are not. `low` above `high`
// is taken the other way round; a single price gets a span of a tenth of it (at least 1).
PriceTicks PriceAxisTicks(double low, double high);

// The time axis around sightings from `first_ms` to `last_ms` (milliseconds on any clock): the
// range with the points clear of its ends, and the tick count. Ticks stand at least a second
// apart, so that no two labels to the second read the same.
struct TimeRange {
  std::int64_t first_ms = 0;
  std::int64_t last_ms = 0;
  int ticks = 3;
};
TimeRange TimeAxisRange(std::int64_t first_ms, std::int64_t last_ms);

}  // namespace corvane
