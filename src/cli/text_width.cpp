#include "cli/text_width.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace corvane {
namespace {

struct Char {
  std::uint32_t code = 0;
  std::size_t length = 1;
};

// Decodes the character at `pos`; a malformed sequence is one byte of its own.
Char DecodeAt(std::string_view s, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  std::size_t length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
  if (length == 0 || pos + length > s.size()) return {lead, 1};
  std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(s[pos + i]);
    if ((next & 0xc0) != 0x80) return {lead, 1};
    code = (code << 6) | (next & 0x3f);
  }
  return {code, length};
}

bool IsWide(std::uint32_t c) {
  static constexpr std::pair<std::uint32_t, std::uint32_t> kWide[] = {
      {0x1100, 0x115f},   {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},
      {0x4e00, 0x9fff},   {0xa000, 0xa4cf},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},
      {0xfe30, 0xfe4f},   {0xff00, 0xff60},   {0xffe0, 0xffe6},   {0x1f300, 0x1f64f},
      {0x1f900, 0x1f9ff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
  };
  for (const auto& [low, high] : kWide) {
    if (c >= low && c <= high) return true;
  }
  return false;
}

int CharWidth(std::uint32_t c) {
  return IsWide(c) ? 2 : 1;
}

}  // namespace

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    Char ch = DecodeAt(utf8, pos);
    width += CharWidth(ch.code);
    pos += ch.length;
  }
  return width;
}

std::string FitToWidth(std::string_view utf8, int width) {
  static constexpr std::string_view kEllipsis = "\xe2\x80\xa6";  // U+2026, one column
  const bool cut = DisplayWidth(utf8) > width;
  const int room = cut ? width - 1 : width;
  std::string out;
  int used = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    Char ch = DecodeAt(utf8, pos);
    int w = CharWidth(ch.code);
    if (used + w > room) break;
    if (ch.code < 0x20 || ch.code == 0x7f) {
      out += ' ';
    } else {
      out.append(utf8.substr(pos, ch.length));
    }
    used += w;
    pos += ch.length;
  }
  if (cut && width > 0) {
    out += kEllipsis;
    ++used;
  }
  out.append(static_cast<std::size_t>(std::max(0, width - used)), ' ');
  return out;
}

}  // namespace corvane
