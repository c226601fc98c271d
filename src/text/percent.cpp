#include "text/percent.h"

namespace corvane {
namespace {

// Only ASCII letters and digits stay: std::isalnum would depend on the locale.
bool StaysAsIs(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

Text PercentEncode(std::string_view bytes) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  Text out;
  out.reserve(bytes.size() * 3);
  for (const unsigned char b : bytes) {
    if (StaysAsIs(b)) {
      out += static_cast<char>(b);
    } else {
      out += '%';
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 0x0F];
    }
  }
  return out;
}

}  // namespace corvane
