// Translation of a pattern written in ECMAScript syntax (read as a browser reads a pattern without
// the unicode flag) into the syntax of the linear-time pattern engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

struct EnginePattern {
  std::string text;  // UTF-8, engine syntax
  int groups = 0;    // capture groups, numbered by their opening parentheses
  std::vector<std::pair<std::string, int>> names;  // named groups: UTF-8 name, group number
  bool repeats_group = false;                      // a group (of any kind) carries a quantifier
  // UTF-8 text that every match begins with (empty when none is known): the literal characters
  // at the start of a pattern without alternatives at its top level, when case counts.
  std::string literal_prefix;
};

// Groups may nest this deep; a deeper pattern is invalid. Reading a group takes a few stack
// frames per level, and this bound keeps that small on any thread's stack.
inline constexpr int kMaxGroupDepth = 200;

// Translates `utf8_pattern`. Returns nullopt when the pattern is malformed, nests groups deeper
// than kMaxGroupDepth, or needs what the engine cannot do in linear time (back-references,
// look-ahead, look-behind).
std::optional<EnginePattern> TranslatePattern(std::string_view utf8_pattern, bool ignore_case);

}  // namespace corvane
