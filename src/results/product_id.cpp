#include "results/product_id.h"

#include <algorithm>
#include <optional>

namespace corvane {
namespace {

bool IsId(std::string_view text) {
  return !text.empty() && text.size() <= kMaxProductIdDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of the first "id" parameter of `query` (the text after '?'); nullopt when it has none.
std::optional<std::string_view> IdParameter(std::string_view query) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (pair.starts_with("id=")) return pair.substr(3);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

}  // namespace

Text ProductIdOf(std::string_view address) {
  address = address.substr(0, address.find('#'));
  const std::size_t question = address.find('?');
  if (question != std::string_view::npos) {
    // An "id" parameter decides, even when it holds no id: the path is not asked then.
    if (const auto value = IdParameter(address.substr(question + 1))) {
      return IsId(*value) ? Text(*value) : Text();
    }
  }
  std::string_view path = address.substr(0, question);
  constexpr std::string_view kSuffix = ".html";
  constexpr std::string_view kIdSegment = "/id/";
  if (!path.ends_with(kSuffix)) return {};
  path.remove_suffix(kSuffix.size());
  const std::size_t segment = path.rfind(kIdSegment);
  if (segment == std::string_view::npos) return {};
  const std::string_view digits = path.substr(segment + kIdSegment.size());
  return IsId(digits) ? Text(digits) : Text();
}

}  // namespace corvane
