// Exact arithmetic on price figures as the pages write them ("29.9", "19.80", "30").
#pragma once

#include <compare>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace corvane {

// `minuend` - `subtrahend`, written with as many decimals as the figure with more of them has
// ("29.9" - "19.80" = "10.10"; "30" - "19.8" = "10.2"). Spaces around a figure are ignored. A
// figure is digits with at most one decimal point and at least one digit. Returns nullopt when
// either is not such a figure or the difference is negative.
std::optional<Text> SubtractDecimal(std::string_view minuend, std::string_view subtrahend);

// A figure as the program writes a price it shows on its own (a notification, say): with at least
// two decimals ("657.4" -> "657.40", "30" -> "30.00", "1.005" stays). Anything that is not a
// figure as above is returned as it is.
Text WithTwoDecimals(std::string_view figure);

// How figure `a` compares with figure `b` by value, exactly, however many digits they have
// ("19.9" == "19.90", "9.5" < "10", "007" == "7"). Returns nullopt when either is not a figure
// as above.
std::optional<std::strong_ordering> CompareDecimal(std::string_view a, std::string_view b);

}  // namespace corvane
