// Code-page conversions over arbitrary bytes: never fail, and a text that went through GBK once
// comes back the same from a second round trip.
#include <array>

#include "fuzz_input.h"
#include "text/codepage.h"

using corvane::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::array<std::string_view, 8> kCharsets = {
      "utf-8", "gbk", "gb2312", "gb18030", "iso-8859-1", "utf-16le", "big5", "no-such-charset"};
  corvane::fuzz::FuzzInput input(data, size);
  std::string_view charset = kCharsets[input.Byte() % kCharsets.size()];
  std::string_view bytes = input.Rest();

  const corvane::Text gbk =
      corvane::Utf16ToGbk(corvane::GbkToUtf16(corvane::GbkView(bytes))).bytes();
  Require(corvane::Utf16ToGbk(corvane::GbkToUtf16(corvane::GbkView(gbk))).bytes() == gbk,
          "GBK -> UTF-16 -> GBK is stable");

  const corvane::Text from_utf8 = corvane::Utf8ToGbk(bytes).bytes();
  Require(corvane::Utf8ToGbk(corvane::GbkToUtf8(corvane::GbkView(from_utf8))).bytes() == from_utf8,
          "UTF-8 -> GBK -> UTF-8 -> GBK is stable");

  // UTF-16 code units straight from the bytes: lone surrogates included.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                     static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  }
  (void)corvane::Utf16ToGbk(units).bytes();

  std::optional<corvane::Gbk> decoded = corvane::CharsetToGbk(bytes, charset);
  Require(decoded.has_value() == (charset != "no-such-charset"), "known charsets decode");
  return 0;
}
