/*
 * Turns a server's version answer into numbers and orders two versions: TrimVersionText strips
 * blanks and byte-order marks, ParseVersion accepts only dot-separated runs of digits, and
 * CompareVersions compares the parsed numbers one by one.
 */
#include "update/version_order.h"

#include <algorithm>

namespace corvane {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::size_t kMaxDigits = 9;  // keeps every number inside 32 bits

}  // namespace

std::string_view TrimVersionText(std::string_view text) {
  // A byte-order mark may follow leading blank lines as well as open the answer.
  for (;;) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    if (!text.starts_with(kUtf8Bom)) break;
    text.remove_prefix(kUtf8Bom.size());
  }
  // The loop stopped on a non-blank byte, so a last non-blank byte always exists: "\n 2.0\r\n"
  // gives "2.0".
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::optional<VersionNumbers> ParseVersion(std::string_view text) {
  if (text.empty() || text.size() > kMaxVersionLength) return std::nullopt;
  VersionNumbers numbers;
  std::size_t pos = 0;
  for (;;) {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Checked before multiplying: nine digits reach at most 999999999, so value never wraps.
      if (++digits > kMaxDigits) return std::nullopt;
      value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
      ++pos;
    }
    // An empty run of digits rejects ".2", "2..0" and a trailing "2.".
    if (digits == 0) return std::nullopt;
    numbers.push_back(value);
    if (pos == text.size()) return numbers;
    if (text[pos] != '.') return std::nullopt;
    ++pos;
  }
}

std::strong_ordering CompareVersions(const VersionNumbers& a, const VersionNumbers& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The shorter list counts as padded with zeros: {2,9} against {2,10} stops at 9 < 10.
    const std::uint32_t x = i < a.size() ? a[i] : 0;
    const std::uint32_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x <=> y;
  }
  return std::strong_ordering::equal;
}

}  // namespace corvane
