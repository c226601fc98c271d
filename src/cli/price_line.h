// A small price line for a terminal: one block character per price, its height the price's place
// between the lowest and the highest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

// Most prices a line shows: the newest of them.
inline constexpr std::size_t kPriceLinePoints = 16;

// "▁▃█▅" for the newest kPriceLinePoints of `prices` (oldest first); all "▄" when they are equal,
// empty when there are none.
std::string PriceLine(const std::vector<double>& prices);

}  // namespace corvane
