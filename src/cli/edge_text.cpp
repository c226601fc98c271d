#include "cli/edge_text.h"

#include "text/codepage.h"

namespace corvane {

std::optional<Text> Utf8ToGbkExact(std::string_view utf8) {
  Text gbk = Utf8ToGbk(utf8);
  // A lost character or malformed byte turns into '?', which cannot convert back to the input.
  if (GbkToUtf8(gbk) != utf8) return std::nullopt;
  return gbk;
}

std::string PercentEncodeNonAscii(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace corvane
