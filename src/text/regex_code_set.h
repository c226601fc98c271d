// CodeSet: a set of Unicode code points, built from single characters, ranges and the standard
// class escapes, and written out as a class of the pattern engine.
#pragma once

#include <string>
#include <vector>

namespace corvane {

class CodeSet {
 public:
  // The class escapes of the pattern syntax: \d, \w and \s (the ECMAScript white-space set).
  static CodeSet Digits();
  static CodeSet WordCharacters();
  static CodeSet WhiteSpace();

  void Add(char32_t lo, char32_t hi);
  void Add(char32_t c) { Add(c, c); }
  void Add(const CodeSet& other);
  // The code points not in this set.
  CodeSet Complement() const;

  // The set as an engine class ("[...]", or "[^...]" when `negated`). Surrogate code points are
  // left out: subjects never hold them. A class that can match nothing comes out as such.
  std::string ToEngineClass(bool negated) const;

 private:
  struct Range {
    char32_t lo;
    char32_t hi;
  };
  // Sorted, disjoint and non-adjacent ranges.
  std::vector<Range> Normalized() const;

  std::vector<Range> ranges_;
};

// Appends `c` to `out` in the engine's escape form "\x{...}".
void AppendEngineEscape(char32_t c, std::string& out);

// Engine atoms that never match a character, and that match any one character.
inline constexpr const char* kEngineNothing = "[^\\x{0}-\\x{10ffff}]";
inline constexpr const char* kEngineAnything = "(?s:.)";

}  // namespace corvane
