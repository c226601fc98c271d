#include "sources/capture_decoding.h"

#include <optional>

#include "text/codepage.h"

namespace corvane {
namespace {

// The character a one-letter escape stands for; nullopt when the letter starts no escape.
std::optional<char> OneLetterEscape(char letter) {
  switch (letter) {
    case '"':
    case '\\':
    case '/':
      return letter;
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return std::nullopt;
  }
}

// The value of four hex digits; nullopt when `digits` are not four hex digits.
std::optional<char16_t> HexUnit(std::string_view digits) {
  if (digits.size() != 4) return std::nullopt;
  char16_t unit = 0;
  for (const char c : digits) {
    int value = 0;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    unit = static_cast<char16_t>(unit * 16 + value);
  }
  return unit;
}

}  // namespace

Text DecodeJsonCapture(std::string_view capture) {
  Text decoded;
  decoded.reserve(capture.size());
  // Units of adjacent "\u" escapes, converted together so that a surrogate pair is one character.
  Utf16 units;
  const auto flush_units = [&] {
    if (units.empty()) return;
    // Through GBK, as every text read from a page.
    decoded += GbkToUtf8(Utf16ToGbk(units));
    units.clear();
  };
  for (std::size_t i = 0; i < capture.size(); ++i) {
    const char c = capture[i];
    if (c == '\\' && i + 1 < capture.size() && capture[i + 1] == 'u') {
      if (auto unit = HexUnit(capture.substr(i + 2, 4))) {
        units += *unit;
        i += 5;
        continue;
      }
    }
    flush_units();
    if (auto letter =
            c == '\\' && i + 1 < capture.size() ? OneLetterEscape(capture[i + 1]) : std::nullopt) {
      decoded += *letter;
      ++i;
    } else {
      decoded += c;
    }
  }
  flush_units();
  return decoded;
}

}  // namespace corvane
