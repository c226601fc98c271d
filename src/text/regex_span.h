// Spans of a match and its groups in a UTF-8 subject.
#pragma once

#include <cstddef>
#include <utility>

namespace corvane {

// Byte offsets [first, second) of a match or group in a UTF-8 subject; both kNoSpan when the
// group took no part in the match.
using Span = std::pair<size_t, size_t>;
inline constexpr size_t kNoSpan = static_cast<size_t>(-1);

// Byte length of the UTF-8 character that starts at `pos` of `s` (`pos` < s.size()).
inline size_t CharacterLength(const char* s, size_t size, size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  const size_t len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return len < size - pos ? len : size - pos;
}

}  // namespace corvane
