// Reading and writing UTF-8 one character at a time, with one rule for malformed input: the
// longest start of a well-formed sequence at that place (at least one byte) is one bad piece.
// Overlong forms, surrogates and values past U+10FFFF are malformed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character read from UTF-8: its value and length, or, for a bad piece, ok false, the
// replacement character and the length of the piece.
struct Utf8Char {
  char32_t code = kReplacementCharacter;
  std::size_t length = 0;
  bool ok = false;
};

// Reads the character at the start of `s`; length 0 only when `s` is empty.
inline Utf8Char DecodeUtf8(std::string_view s) {
  if (s.empty()) return {};
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1, true};
  // Most Chinese characters: a lead byte without a narrowed range after it, read at once.
  if (b0 >= 0xE1 && b0 <= 0xEC && s.size() >= 3) {
    const auto b1 = static_cast<unsigned char>(s[1]);
    const auto b2 = static_cast<unsigned char>(s[2]);
    if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
      return {static_cast<char32_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F)), 3, true};
    }
  }
  std::size_t length;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the byte after the lead byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogate
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return {kReplacementCharacter, 1, false};  // a byte that starts no sequence
  }
  char32_t c = b0 & (0x7F >> length);
  std::size_t n = 1;
  for (; n < length && n < s.size(); ++n) {
    const auto b = static_cast<unsigned char>(s[n]);
    if (b < (n == 1 ? lo : 0x80) || b > (n == 1 ? hi : 0xBF)) break;
    c = (c << 6) | (b & 0x3F);
  }
  if (n < length) return {kReplacementCharacter, n, false};
  return {c, length, true};
}

// True when all of `s` is well-formed UTF-8.
inline bool IsWholeUtf8(std::string_view s) {
  while (!s.empty()) {
    const Utf8Char c = DecodeUtf8(s);
    if (!c.ok) return false;
    s.remove_prefix(c.length);
  }
  return true;
}

// Writes `c` (a Unicode scalar value) as UTF-8 at `p`, which has room for four bytes; returns the
// end of what it wrote.
inline char* PutUtf8(char32_t c, char* p) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

// Appends `c` as UTF-8 to `out`.
inline void AppendUtf8(char32_t c, std::string& out) {
  char buffer[4];
  out.append(buffer, PutUtf8(c, buffer));
}

}  // namespace corvane
