/*
 * Holds the fixed table of sources, built once on first use and read by id or by word. Each row
 * binds a source's sort words and host setting to adapters that give every source the same request
 * and parse signatures, with an unknown sort word falling back to the source's default. Lookups by
 * id index the array directly, so the rows must stay in SourceId order.
 */
#include "sources/source_table.h"

#include <algorithm>
#include <array>

#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/taobao_search.h"

namespace corvane {
namespace {

SourceRequest<SearchResult> TaobaoPage(const SourceConfig& config, std::string_view keyword,
                                       std::string_view sort, int page) {
  // An unknown sort word falls back to kDefault, the same sort as the row's overall_sort.
  return TaobaoRequest(config, keyword, TaobaoSortFromWord(sort).value_or(TaobaoSort::kDefault),
                       page);
}

SourceRequest<SearchResult> ListingPage(const SourceConfig& config, std::string_view keyword,
                                        std::string_view sort, int page) {
  // The fallback is time order, the same as this source's search_sort and overall_sort.
  return ListingRequest(config, keyword, ListingSortFromWord(sort).value_or(ListingSort::kTime),
                        page);
}

SourceRequest<SearchResult> KeywordPage(const SourceConfig& config, std::string_view keyword,
                                        std::string_view /*sort*/, int page) {
  return KeywordRequest(config, keyword, page);
}

// The product search's pages complete their addresses without the coupon site's root.
SearchResult ParseTaobao(std::string_view page, std::string_view /*root*/) {
  return ParseTaobaoPageResult(page);
}

using Rows = std::array<SourceRow, 3>;

// Designated initializers must follow SourceRow's member order; the keyword row's empty sorts make
// KnowsSort false for every word.
Rows MakeRows() {
  return {{
      {.id = SourceId::kTaobao,
       .word = "taobao",
       .sorts = TaobaoSortWords(),
       .search_sort = TaobaoSortWord(TaobaoSort::kSales),
       .overall_sort = TaobaoSortWord(TaobaoSort::kDefault),
       .host = SourceHost::kProductSearch,
       .request = &TaobaoPage,
       .parse = &ParseTaobao,
       .in_deals = true,
       .looks_up_coupons = true},
      {.id = SourceId::kListing,
       .word = "listing",
       .sorts = ListingSortWords(),
       .search_sort = ListingSortWord(ListingSort::kTime),
       .overall_sort = ListingSortWord(ListingSort::kTime),
       .host = SourceHost::kCouponSite,
       .request = &ListingPage,
       .parse = &ParseListingPage,
       .in_deals = true,
       .looks_up_coupons = false},
      {.id = SourceId::kKeyword,
       .word = "keyword",
       .sorts = {},
       .search_sort = {},
       .overall_sort = {},
       .host = SourceHost::kCouponSite,
       .request = &KeywordPage,
       .parse = &ParseKeywordSearchPage,
       .in_deals = true,
       .looks_up_coupons = false},
  }};
}

const Rows& TheRows() {
  // A function-local static is built on the first call, once, even when first calls come at the
  // same time.
  static const Rows rows = MakeRows();
  return rows;
}

}  // namespace

std::span<const SourceRow> AllSources() {
  return TheRows();
}

const SourceRow& SourceRowOf(SourceId id) {
  // Indexes by the enum's value, so kTaobao, kListing and kKeyword must match rows 0, 1 and 2.
  return TheRows()[static_cast<std::size_t>(id)];
}

std::string_view SourceWord(SourceId id) {
  return SourceRowOf(id).word;
}

std::vector<std::string_view> SourceWords() {
  std::vector<std::string_view> words;
  for (const SourceRow& row : AllSources()) words.push_back(row.word);
  return words;
}

std::optional<SourceId> SourceFromWord(std::string_view word) {
  for (const SourceRow& row : AllSources()) {
    if (row.word == word) return row.id;
  }
  return std::nullopt;
}

bool KnowsSort(const SourceRow& row, std::string_view sort) {
  return std::find(row.sorts.begin(), row.sorts.end(), sort) != row.sorts.end();
}

std::string OneOf(std::span<const std::string_view> words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Puts ", " between words and " or " before the last: three words give "a, b or c", one gives
    // "a", none gives an empty string.
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

}  // namespace corvane
