// Words a mistyped word was probably meant to be, for "did you mean" hints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The words of `known` nearest to `typed`, in the order of `known`: those that start with it,
// else those that take the fewest single-letter edits (a letter added, dropped, changed, or two
// neighbours swapped), at most two where `typed` is longer than three letters, one where it is
// shorter. Empty when none is that near.
std::vector<std::string> NearestWords(std::string_view typed,
                                      const std::vector<std::string_view>& known);

// "; did you mean "a", "b" or "c"?" with the NearestWords of `typed`; empty when there are none.
std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& known);

}  // namespace corvane
