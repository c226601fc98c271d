/*
 * Checks paging and count requests against where a window's last search stands. PageCursor keeps
 * the page shown, whether anything was found and the last page known. Previous, Next and Jump each
 * reduce to Accept, which refuses without results or outside 1 to the last page.
 * ReadPositiveNumber reads the jump and count boxes and saturates at INT_MAX, so an oversized
 * entry is refused as past the end, not as bad text.
 */
#include "sources/paging.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

#include "sources/status_texts.h"

namespace corvane {
namespace {

PagingAnswer Refuse(StatusTextId id) {
  return {0, StatusText(id)};
}

}  // namespace

// INT_MAX is past every page and every limit.
std::optional<int> ReadPositiveNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  // Trims spaces and tabs at both ends; the all-blank case returned above, so find_last_not_of
  // cannot give npos here.
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only digits reach from_chars, so the only overflow is a number too large, such as
  // "99999999999", which reads as INT_MAX.
  if (ec == std::errc::result_out_of_range) return INT_MAX;
  if (ec != std::errc() || value < 1) return std::nullopt;
  return value;
}

void PageCursor::Record(int page, std::size_t records, std::span<const int> page_links) {
  has_results_ = records > 0;
  page_ = std::max(page, 1);
  last_page_ = page_;
  for (int link : page_links) last_page_ = std::max(last_page_, link);
}

void PageCursor::Record(int page, std::size_t records) {
  Record(page, records, {});
  last_page_ = std::max(last_page_, kOpenEndedLastPage);
}

void PageCursor::EndBefore(int page) {
  // Never ends before the page shown: after showing page 5, EndBefore(3) keeps 5, while
  // EndBefore(7) with a last page of 100 gives 6.
  last_page_ = std::max(page_, std::min(last_page_, page - 1));
}

PagingAnswer PageCursor::Accept(int page) const {
  if (!has_results_) return Refuse(StatusTextId::kNoSearch);
  if (page < 1 || page > last_page_) return Refuse(StatusTextId::kPagingError);
  return {page, {}};
}

PagingAnswer PageCursor::Previous() const {
  return Accept(page_ - 1);
}

PagingAnswer PageCursor::Next() const {
  // Adding 1 to INT_MAX would overflow, so it becomes page 0, which Accept refuses as a paging
  // error.
  return Accept(page_ == INT_MAX ? 0 : page_ + 1);
}

PagingAnswer PageCursor::Jump(std::string_view box_text) const {
  if (!has_results_) return Refuse(StatusTextId::kNoSearch);
  const std::optional<int> page = ReadPositiveNumber(box_text);
  if (!page) return Refuse(StatusTextId::kBadEntry);
  return Accept(*page);
}

PagingAnswer CheckDisplayCount(std::string_view box_text) {
  const std::optional<int> count = ReadPositiveNumber(box_text);
  if (!count) return Refuse(StatusTextId::kBadEntry);
  if (*count > kDisplayLimit) return Refuse(StatusTextId::kDisplayLimitExceeded);
  return {*count, {}};
}

}  // namespace corvane
