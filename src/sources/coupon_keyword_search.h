// The coupon site's keyword search source: request address, item and page-count patterns.
#pragma once

#include <string_view>

#include "sources/pattern_matches.h"
#include "sources/search_result.h"
#include "sources/source_config.h"
#include "sources/source_fetch.h"

namespace corvane {

// root + "/?m=search&a=index&k=" + encoded keyword + "&p=" + page.
Text KeywordSearchAddress(const SourceConfig& config, std::string_view keyword, int page);
// What every keyword search page holds, with cards or without: the list that holds the cards.
inline constexpr std::string_view kKeywordSearchResultMarker = R"(class="good-list")";
// The one-line item pattern (UTF-8, 741 characters) and the page-count pattern (43 characters).
const Text& KeywordSearchItemPattern();
const Text& KeywordSearchPagePattern();
// Records and page numbers of a keyword search page (UTF-8). The picture address and the item path,
// completed with `root` (CompleteAddress: anything but http(s) is left empty), are the picture
// and the original URL; the "price-current" figure is the price after coupon; the card's
// "/quan/jump/id/N.html" link, completed with `root`, is the coupon URL. A page without cards
// gives no records and no pages. At most kMaxRecordsPerPage records are kept (`truncated` tells
// when the page held more); the page links are all read.
SearchResult ParseKeywordSearchPage(std::string_view page, std::string_view root);
// The request for one page: its address, the options and ParseKeywordSearchPage.
SourceRequest<SearchResult> KeywordRequest(const SourceConfig& config, std::string_view keyword,
                                           int page);

}  // namespace corvane
