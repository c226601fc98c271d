/*
 * Replaces HTML character references in UTF-8 text, scanning from one ampersand to the next. Text
 * between ampersands is copied as it is. At each ampersand, a semicolon within the next ten bytes
 * marks off a body, which is tried as a numeric reference through NumericCharacter or as a name in
 * kNamed. When neither decodes, the ampersand is kept as a literal and scanning resumes one byte
 * later.
 */
#include "sources/character_references.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "text/utf8.h"

namespace corvane {
namespace {

// The longest reference read: "&#x10FFFF;" and "&#1114111;" are ten bytes.
constexpr std::size_t kLongestReference = 10;

constexpr std::array<std::pair<std::string_view, char>, 5> kNamed{{
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"quot", '"'},
    {"apos", '\''},
}};

// The character of the numeric reference body `digits` ("39", "x27"); nullopt when it names none.
std::optional<char32_t> NumericCharacter(std::string_view digits) {
  int base = 10;
  if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // Zero, surrogates and values past U+10FFFF name no character, so "&#xD800;" is kept as text.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

}  // namespace

Text DecodeCharacterReferences(std::string_view html) {
  Text text;
  text.reserve(html.size());
  while (!html.empty()) {
    const std::size_t amp = html.find('&');
    text.append(html.substr(0, amp));
    if (amp == std::string_view::npos) break;
    html.remove_prefix(amp);
    // Only the first ten bytes are searched, so a distant semicolon never joins far-off text into
    // a body: "&amp;" finds ';' at 4, body "amp", and 5 bytes are used.
    const std::size_t semicolon = html.substr(0, kLongestReference).find(';');
    bool decoded = false;
    if (semicolon != std::string_view::npos) {
      const std::string_view body = html.substr(1, semicolon - 1);
      if (body.starts_with('#')) {
        if (const auto c = NumericCharacter(body.substr(1))) {
          char bytes[4];
          text.append(bytes, PutUtf8(*c, bytes));
          decoded = true;
        }
      } else {
        for (const auto& [name, c] : kNamed) {
          if (body == name) {
            text += c;
            decoded = true;
          }
        }
      }
    }
    // An ampersand that starts no reference is text of its own.
    const std::size_t used = decoded ? semicolon + 1 : 1;
    if (!decoded) text += '&';
    html.remove_prefix(used);
  }
  return text;
}

}  // namespace corvane
