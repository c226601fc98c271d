#include "net/request_address.h"

#include <algorithm>

#include "text/codepage.h"

namespace corvane {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The length of an "http://" or "https://" prefix (any letter case), else 0.
std::size_t SchemeLength(std::string_view address) {
  for (const std::string_view scheme :
       {std::string_view("http://"), std::string_view("https://")}) {
    if (address.size() < scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i) {
      const char c = address[i];
      same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == scheme[i];
    }
    if (same) return scheme.size();
  }
  return 0;
}

}  // namespace

std::optional<std::string> PrepareAddress(std::string_view gbk_address) {
  while (!gbk_address.empty() && IsSpace(gbk_address.front())) gbk_address.remove_prefix(1);
  while (!gbk_address.empty() && IsSpace(gbk_address.back())) gbk_address.remove_suffix(1);
  const std::size_t scheme = SchemeLength(gbk_address);
  // Without an explicit scheme the library would guess one and look the text up as a host name.
  if (scheme == 0 || scheme == gbk_address.size()) return std::nullopt;
  const char first = gbk_address[scheme];
  if (first == '/' || first == '?' || first == '#') return std::nullopt;

  // The conversion marks an unreadable GBK byte with '?', which would start a query: refuse.
  const std::string utf8 = GbkToUtf8(GbkView(gbk_address));
  if (std::count(utf8.begin(), utf8.end(), '?') !=
      std::count(gbk_address.begin(), gbk_address.end(), '?')) {
    return std::nullopt;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    if (byte >= 0x80 || byte == ' ') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace corvane
