#include "cli/edge_text.h"

#include "text/codepage.h"
#include "text/gbk_tables.h"

namespace corvane {

std::optional<Text> Utf8ToGbkExact(std::string_view utf8) {
  Text gbk;
  if (!AppendUtf8AsGbkExactly(utf8, gbk)) return std::nullopt;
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
