// Expansion of a replacement text for one match: "$1".."$99" name groups, "$<name>" a named
// group, "$&" the match, "$`" and "$'" the text before and after it, "$$" a dollar sign. Any
// other "$" stays as it is, as does a reference to a group the pattern lacks.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/regex_engine.h"

namespace corvane {

// Appends to `out` the expansion of the UTF-8 `replacement` for the match whose spans (whole
// match first, then each group) are `spans` in the UTF-8 `subject`.
void AppendReplacement(std::string_view replacement, std::string_view subject,
                       const std::vector<Span>& spans,
                       const std::vector<std::pair<std::string, int>>& names, std::string& out);

}  // namespace corvane
