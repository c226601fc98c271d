// PercentEncode over arbitrary bytes: only letters, digits and %XX come out, and decoding them
// gives the input back.
#include <cctype>

#include "fuzz_input.h"
#include "text/percent.h"

using corvane::fuzz::Require;

namespace {

// Only upper-case hex digits are accepted; a lower-case digit gives -1 and fails the check below.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const corvane::Text encoded = corvane::PercentEncode(bytes);
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (std::isalnum(static_cast<unsigned char>(c))) {
      decoded += c;
      continue;
    }
    // A non-alphanumeric character must be a '%' with two more characters after it.
    Require(c == '%' && i + 2 < encoded.size(), "only letters, digits and %XX");
    const int high = HexValue(encoded[i + 1]);
    const int low = HexValue(encoded[i + 2]);
    Require(high >= 0 && low >= 0, "a % has two upper-case hex digits");
    // For example, "%2F" gives 2 * 16 + 15 = 47.
    decoded += static_cast<char>(high * 16 + low);
    // This skips both digits; the loop's own increment moves past the second.
    i += 2;
  }
  Require(decoded == bytes, "decoding gives the input back");
  return 0;
}
