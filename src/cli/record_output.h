// The output of the search commands: product records and quick query matches in every format,
// written a record at a time (but the aligned table, which needs every row for its widths).
#pragma once

#include <ostream>
#include <vector>

#include "cli/output_format.h"
#include "sources/coupon_quick_query.h"
#include "sources/search_result.h"

namespace corvane {

// Writes the records (header row with the grid's nine header texts) and, in json, the page
// numbers: {"records":[{...nine keys...}],"pages":[...],"count":N}. The table ends with the
// count line and the page numbers.
void WriteRecords(std::ostream& out, const SearchResult& result, OutputFormat format);

// Writes quick query matches: {"matches":[{"link","struck_price","price_after_coupon"}],
// "count":N} in json, else a header row with those three keys and one row per match.
void WriteQuickMatches(std::ostream& out, const std::vector<QuickQueryMatch>& matches,
                       OutputFormat format);

}  // namespace corvane
