// Paging through the results of a window's last search: previous, next and jump, and the Picks
// window's display-count check. Plain values; a window keeps one and asks it before each request.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "text/text.h"

namespace corvane {

// The answer to a paging or count request: the number to use, or the refusal text to show.
struct PagingAnswer {
  int value = 0;  // the page to fetch (or the count to show) when accepted
  Text refusal;   // message when refused; empty when accepted
  bool accepted() const { return refusal.empty(); }
  bool operator==(const PagingAnswer&) const = default;
};

// The last page offered when a source's pages carry no page links (the product search): 100
// pages of 44 products, the most such a search is worth paging through.
inline constexpr int kOpenEndedLastPage = 100;

// Where the last search stands: the page shown and the last page known.
class PageCursor {
 public:
  // A search that showed `page` and found `records` products; its page links carried
  // `page_links`. The last known page is the largest of them and `page`.
  void Record(int page, std::size_t records, std::span<const int> page_links);
  // The same for a source without page links: pages up to kOpenEndedLastPage.
  void Record(int page, std::size_t records);
  void Clear() { *this = PageCursor(); }
  // A step to `page` found no products although the search had some: the last page is before it
  // (never before the page shown).
  void EndBefore(int page);

  // True when a search has been made and found something.
  bool has_results() const { return has_results_; }
  int page() const { return page_; }
  int last_page() const { return last_page_; }

  // The page before the one shown; "翻页错误" on page 1, "还未进行搜索或未搜索到相关内容"
  // without results.
  PagingAnswer Previous() const;
  // The page after the one shown; "翻页错误" on the last page, or without results as above.
  PagingAnswer Next() const;
  // The page typed into the jump box (spaces around it are allowed): "数据填写错误" when it
  // is not a positive whole number, "翻页错误" past the last page, or without results as above.
  PagingAnswer Jump(std::string_view box_text) const;
  // True when the search found something and `page` lies past its last known page.
  bool IsPastEnd(int page) const { return has_results_ && page > last_page_; }

  bool operator==(const PageCursor&) const = default;

 private:
  PagingAnswer Accept(int page) const;

  bool has_results_ = false;
  int page_ = 0;
  int last_page_ = 0;
};

// A window's last search: keyword, sort choice (Sort: the source's sort enum, or NoSort) and
// where its pages stand.
struct NoSort {
  bool operator==(const NoSort&) const = default;
};

template <typename Sort = NoSort>
struct PagingState {
  Text keyword;
  Sort sort{};
  PageCursor cursor;

  bool operator==(const PagingState&) const = default;
};

// A box's text (spaces around it allowed) as a positive whole number; numbers too large for an
// int read as INT_MAX. nullopt for anything else (signs, decimals, letters, 0).
std::optional<int> ReadPositiveNumber(std::string_view text);

// The Picks window's count box: the count when it is a whole number from 1 to 75;
// "一次最多只能显示75条数据" above 75; "数据填写错误" when it is no positive whole number.
PagingAnswer CheckDisplayCount(std::string_view box_text);

}  // namespace corvane
