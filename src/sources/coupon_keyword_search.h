// The coupon site's keyword search source: request address, item and page-count patterns.
#pragma once

#include <string_view>

#include "sources/search_result.h"
#include "sources/source_config.h"

namespace corvane {

// root + "/?m=search&a=index&k=" + encoded keyword + "&p=" + page.
Text KeywordSearchAddress(const SourceConfig& config, std::string_view keyword, int page);
// The one-line item pattern (GBK, 756 bytes) and the page-count pattern (43 characters).
const Text& KeywordSearchItemPattern();
const Text& KeywordSearchPagePattern();
// Records and page numbers of a keyword search page (GBK).
SearchResult ParseKeywordSearchPage(std::string_view page, std::string_view root);
SearchResult SearchKeyword(const SourceConfig& config, std::string_view keyword, int page);

}  // namespace corvane
