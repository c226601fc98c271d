/*
 * Draws up to the newest kPriceLinePoints prices as block characters, scaling each between the
 * lowest and highest of those shown onto eight heights.
 */
#include "cli/price_line.h"

#include <algorithm>

namespace corvane {

std::string PriceLine(const std::vector<double>& prices) {
  static constexpr const char* kBlocks[] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                            "\u2585", "\u2586", "\u2587", "\u2588"};
  constexpr int kLevels = 8;
  const std::size_t first = prices.size() > kPriceLinePoints ? prices.size() - kPriceLinePoints : 0;
  const auto begin = prices.begin() + static_cast<long>(first);
  if (begin == prices.end()) return {};
  const auto [low, high] = std::minmax_element(begin, prices.end());
  std::string line;
  for (auto price = begin; price != prices.end(); ++price) {
    int level = kLevels / 2 - 1;
    if (*high > *low) {
      // Rounds to the nearest of eight levels: with low 10, high 20 and price 15, (0.5 × 7) + 0.5
      // gives 4, the fifth block. When all prices are equal, the level stays 3, a middle block.
      level = static_cast<int>((*price - *low) / (*high - *low) * (kLevels - 1) + 0.5);
    }
    line += kBlocks[std::clamp(level, 0, kLevels - 1)];
  }
  return line;
}

}  // namespace corvane
