#include "net/request_address.h"

#include "text/utf8.h"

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

std::optional<std::string> PrepareAddress(std::string_view address) {
  while (!address.empty() && IsSpace(address.front())) address.remove_prefix(1);
  while (!address.empty() && IsSpace(address.back())) address.remove_suffix(1);
  const std::size_t scheme = SchemeLength(address);
  // Without an explicit scheme the library would guess one and look the text up as a host name.
  if (scheme == 0 || scheme == address.size()) return std::nullopt;
  const char first = address[scheme];
  if (first == '/' || first == '?' || first == '#') return std::nullopt;
  if (!IsWholeUtf8(address)) return std::nullopt;

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : address) {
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
