// The product search source: request address, item pattern, parsing.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "results/product_record.h"
#include "sources/pattern_matches.h"
#include "sources/search_result.h"
#include "sources/source_config.h"
#include "sources/source_fetch.h"

namespace corvane {

// kDefault ("&sort=default&s=") is what the overall-ranking box sends.
enum class TaobaoSort { kDefault, kPopularity, kSales, kCredit, kPriceAsc, kPriceDesc };

// The sort fragment, e.g. "&sort=sale-desc&s=".
std::string_view TaobaoSortFragment(TaobaoSort sort);
// The sort word of the request ("default", "renqi-desc", "sale-desc", "credit-desc",
// "price-asc", "price-desc") -> sort; nullopt for any other word.
std::optional<TaobaoSort> TaobaoSortFromWord(std::string_view word);
// The command-line word of `sort` ("sale-desc", ...), the one TaobaoSortFromWord reads.
std::string_view TaobaoSortWord(TaobaoSort sort);
// The words of every sort, in the order of TaobaoSort.
std::span<const std::string_view> TaobaoSortWords();
// The value sent after "&s=" for page `page` (counted from 1): (page - 1) * 44. Pages below 1
// count as 1; pages too large for the product to fit an int are clamped.
int TaobaoPageValue(int page);

// base + "/search?q=" + encoded keyword + sort fragment + page value.
Text TaobaoSearchAddress(const SourceConfig& config, std::string_view keyword, TaobaoSort sort,
                         int page);
// What every result page of the product search holds, with items or without: the page script's
// data, where the items stand.
inline constexpr std::string_view kTaobaoResultMarker = "g_page_config";
// The item pattern (UTF-8, 136 characters).
const Text& TaobaoItemPattern();
// One record per match of the item pattern in `page` (UTF-8), in match order. Captures have their
// escapes decoded (DecodeJsonCapture); picture and product addresses that begin with "//" get
// "https:" in front, and an address that is then no http(s) address is left empty
// (CompleteAddress). No match: no records. At most kMaxRecordsPerPage records are kept: once
// the page shows one more, `truncated` is set and the rest of the page is not read. The product
// search has no page links: `pages` stays empty.
SearchResult ParseTaobaoPageResult(std::string_view page);
// The request for one page of the search: its address, the options and ParseTaobaoPageResult.
SourceRequest<SearchResult> TaobaoRequest(const SourceConfig& config, std::string_view keyword,
                                          TaobaoSort sort, int page);

}  // namespace corvane
