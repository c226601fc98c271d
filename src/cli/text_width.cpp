/*
 * Measures and fits UTF-8 text to terminal columns: DisplayWidth sums each decoded character's
 * width from the range table, and FitToWidth decodes the same way, keeping one column for the
 * ellipsis when text is cut and padding with spaces.
 */
#include "cli/text_width.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "text/utf8.h"

namespace corvane {
namespace {

bool IsWide(std::uint32_t c) {
  static constexpr std::pair<std::uint32_t, std::uint32_t> kWide[] = {
      {0x1100, 0x115f},   {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},
      {0x4e00, 0x9fff},   {0xa000, 0xa4cf},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},
      {0xfe30, 0xfe4f},   {0xff00, 0xff60},   {0xffe0, 0xffe6},   {0x1f300, 0x1f64f},
      {0x1f900, 0x1f9ff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
  };
  // Linear scan; a code point is wide when it falls inside any inclusive range.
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
    const Utf8Char ch = DecodeUtf8(utf8.substr(pos));
    width += CharWidth(ch.code);
    pos += ch.length;
  }
  return width;
}

std::string FitToWidth(std::string_view utf8, int width) {
  static constexpr std::string_view kEllipsis = "\xe2\x80\xa6";  // U+2026, one column
  const bool cut = DisplayWidth(utf8) > width;
  // Example: text 12 columns wide fitted to 10 keeps at most 9 columns, then the one-column
  // ellipsis; a wide character reaching column 9 is dropped and replaced by padding.
  const int room = cut ? width - 1 : width;
  std::string out;
  int used = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Char ch = DecodeUtf8(utf8.substr(pos));
    const int w = CharWidth(ch.code);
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
  // A width of 0 or less copies nothing and adds no ellipsis, so the result is empty.
  out.append(static_cast<std::size_t>(std::max(0, width - used)), ' ');
  return out;
}

}  // namespace corvane
