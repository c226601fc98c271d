// How GBK bytes group into characters: ASCII is one byte; a lead byte followed by a trail byte is
// one two-byte character, even an unassigned one; any other byte stands alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// Whether `b` can open a two-byte character.
inline bool IsGbkLead(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
// Whether `b` can follow a lead byte.
inline bool IsGbkTrail(unsigned char b) {
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}
// The length of the character at `s[i]` (i < s.size()): 2 for a lead byte with its trail byte,
// else 1. Dropping only the lead byte of an unreadable pair would read its trail byte as the
// lead of a wrong character; a lead byte without one is alone, so that an ASCII byte after it
// survives.
inline std::size_t GbkCharLength(std::string_view s, std::size_t i = 0) {
  return IsGbkLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                 IsGbkTrail(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
}

}  // namespace corvane
