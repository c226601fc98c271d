// The coupon site's listing source: request address, item and page-number patterns, parsing.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "sources/pattern_matches.h"
#include "sources/search_result.h"
#include "sources/source_config.h"
#include "sources/source_fetch.h"

namespace corvane {

// By sales ("sell"), by price ("price"), and "t", which the popularity box sends.
enum class ListingSort { kSell, kPrice, kTime };

// "sell", "price" or "t".
std::string_view ListingSortWord(ListingSort sort);
std::optional<ListingSort> ListingSortFromWord(std::string_view word);
// The words of every sort, in the order of ListingSort.
std::span<const std::string_view> ListingSortWords();

// root + "/dtk/?r=l&kw=" + encoded keyword + "&cid=0&s=" + sort word + "&page=" + page.
Text ListingAddress(const SourceConfig& config, std::string_view keyword, ListingSort sort,
                    int page);
// What every listing page holds, with cards or without: the list that holds the cards.
inline constexpr std::string_view kListingResultMarker = R"(class="goods-list")";
// The 15-line item pattern (UTF-8, 853 characters) and the page-number pattern (11 characters).
const Text& ListingItemPattern();
const Text& ListingPagePattern();
// Records (one per card match, in page order) and page numbers of a listing page (UTF-8). Picture
// and title-link addresses are completed ("//" gets "https:", "/" gets `root`); the title link is
// the original URL, and the original price is read from the card's old-price line. The coupon URL
// stays empty. A page without cards gives no records and no pages. At most kMaxRecordsPerPage
// records are kept (`truncated` tells when the page held more); the page links are all read.
SearchResult ParseListingPage(std::string_view page, std::string_view root);
// The request for one page: its address, the options and ParseListingPage.
SourceRequest<SearchResult> ListingRequest(const SourceConfig& config, std::string_view keyword,
                                           ListingSort sort, int page);

}  // namespace corvane
