// Exact arithmetic on price figures as the pages write them ("29.9", "19.80", "30").
#pragma once

#include <optional>
#include <string_view>

#include "text/text.h"

namespace corvane {

// `minuend` - `subtrahend`, written with as many decimals as the figure with more of them has
// ("29.9" - "19.80" = "10.10"; "30" - "19.8" = "10.2"). Spaces around a figure are ignored. A
// figure is digits with at most one decimal point and at least one digit. Returns nullopt when
// either is not such a figure or the difference is negative.
std::optional<Text> SubtractDecimal(std::string_view minuend, std::string_view subtrahend);

}  // namespace corvane
