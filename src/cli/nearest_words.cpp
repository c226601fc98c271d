#include "cli/nearest_words.h"

#include <algorithm>
#include <numeric>

namespace corvane {
namespace {

// Edits that turn `a` into `b`: letters added, dropped or changed, and neighbours swapped.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: two back (for swaps), the one before, and this one.
  std::vector<std::size_t> before2(b.size() + 1), before(b.size() + 1), row(b.size() + 1);
  std::iota(before.begin(), before.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({before[j] + 1, row[j - 1] + 1, before[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before2[j - 2] + 1);
      }
    }
    before2.swap(before);
    before.swap(row);
  }
  return before[b.size()];
}

}  // namespace

std::vector<std::string> NearestWords(std::string_view typed,
                                      const std::vector<std::string_view>& known) {
  std::vector<std::string> near;
  if (typed.empty()) return near;
  // A word it starts is as near as can be; of the others, only the nearest count.
  std::size_t best = typed.size() > 3 ? 2 : 1;
  for (std::string_view word : known) {
    const std::size_t distance = word.starts_with(typed) ? 0 : EditDistance(typed, word);
    if (distance > best) continue;
    if (distance < best) near.clear();
    best = distance;
    near.emplace_back(word);
  }
  return near;
}

std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& known) {
  const std::vector<std::string> near = NearestWords(typed, known);
  std::string text;
  for (std::size_t k = 0; k < near.size(); ++k) {
    text += k == 0 ? "; did you mean " : k + 1 == near.size() ? " or " : ", ";
    text += "\"" + near[k] + "\"";
  }
  return near.empty() ? text : text + "?";
}

}  // namespace corvane
