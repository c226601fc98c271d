// The coupon site's listing source: request address, item and page-number patterns, parsing.
#pragma once

#include <optional>
#include <string_view>

#include "sources/search_result.h"
#include "sources/source_config.h"

namespace corvane {

enum class ListingSort { kSell, kPrice, kTime };

// "sell", "price" or "t".
std::string_view ListingSortWord(ListingSort sort);
std::optional<ListingSort> ListingSortFromWord(std::string_view word);

// root + "/dtk/?r=l&kw=" + encoded keyword + "&cid=0&s=" + sort word + "&page=" + page.
Text ListingAddress(const SourceConfig& config, std::string_view keyword, ListingSort sort,
                    int page);
// The 15-line item pattern (GBK, 862 bytes) and the page-number pattern (11 characters).
const Text& ListingItemPattern();
const Text& ListingPagePattern();
// Records (one per card match) and page numbers of a listing page (GBK). `root` completes
// addresses that begin with "/".
SearchResult ParseListingPage(std::string_view page, std::string_view root);
SearchResult SearchListing(const SourceConfig& config, std::string_view keyword, ListingSort sort,
                           int page);

}  // namespace corvane
