// The output of the search commands: product records and quick query matches in every format
// (cli/list_output.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/output_format.h"
#include "sources/coupon_quick_query.h"
#include "sources/search_result.h"

namespace corvane {

// Writes the records (header row with the grid's nine header texts) and, in json, the page
// numbers: {"records":[{...nine keys...}],"pages":[...],"count":N}. The table ends with the
// count line and the page numbers; with a `terminal_width` (CliContext::TerminalWidth) it is laid
// out for that terminal, the name and prices first.
void WriteRecords(std::ostream& out, const SearchResult& result, OutputFormat format,
                  int terminal_width = 0);

// Writes quick query matches: {"matches":[{"link","struck_price","price_after_coupon"}],
// "count":N} in json, else a header row (those three keys) and one row per match. The table, in
// the grid's words, shows each answer's product name first and the link last, laid out for a
// terminal as WriteRecords lays it out; without matches it is the line `empty_table` when given.
void WriteQuickMatches(std::ostream& out, const std::vector<QuickQueryMatch>& matches,
                       OutputFormat format, int terminal_width = 0,
                       const std::string& empty_table = {});

}  // namespace corvane
