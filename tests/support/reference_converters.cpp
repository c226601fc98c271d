#include "support/reference_converters.h"

#include "text/codepage.h"
#include "text/gbk_bytes.h"
#include "text/iconv_converter.h"
#include "text/utf8.h"

namespace corvane {
namespace {

struct Found {
  std::size_t at;
  std::size_t length;
};

// The next character beyond the Basic Multilingual Plane at or after `from` (in.size() and 0
// when there is none): GBK lacks them all, and the converter is asked about each alone.
Found NextSupplementaryInUtf8(std::string_view in, std::size_t from) {
  for (std::size_t i = from; i < in.size(); ++i) {
    const auto lead = static_cast<unsigned char>(in[i]);
    if (lead >= 0xF0 && lead <= 0xF4 && DecodeUtf8(in.substr(i)).ok) return {i, 4};
  }
  return {in.size(), 0};
}

}  // namespace

std::string GbkToUtf8ByConverter(std::string_view gbk) {
  if (gbk.empty()) return {};
  Converter conv("UTF-8", "GBK");
  std::string out;
  conv.Run(gbk, out, "?", [](std::string_view s) { return GbkCharLength(s); });
  return out;
}

std::string Utf8ToGbkByConverter(std::string_view utf8) {
  if (utf8.empty()) return {};
  Converter conv("GBK", "UTF-8");
  std::string out;
  conv.Run(
      utf8, out, "?", [](std::string_view s) { return DecodeUtf8(s).length; },
      [](std::string_view in, std::size_t from) {
        const Found found = NextSupplementaryInUtf8(in, from);
        return std::pair{found.at, found.length};
      });
  return out;
}

std::string GbkNormalizedByConverter(std::string_view gbk) {
  return Utf16ToGbk(GbkToUtf16(GbkView(gbk))).bytes();
}

}  // namespace corvane
