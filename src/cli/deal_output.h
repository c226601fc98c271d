// The output of the deals command: the ranked products in every format.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/output_format.h"
#include "sources/deals.h"

namespace corvane {

// Writes the deals, lowest price first. json: {"deals":[{"id","name","price","original_price",
// "coupon","source","seen_in":[...],"original_url","coupon_url","image_url"}]}, "id" null for a
// product without one. Otherwise a header row of those keys (the table's in the grid's words)
// and a row per deal, "seen_in" as the source words joined by commas; with a `terminal_width` the
// table is laid out for that terminal, the name, prices, coupon and source first; without deals
// the table is the line `empty_table` when given (cli/list_output.h).
void WriteDeals(std::ostream& out, const std::vector<Deal>& deals, OutputFormat format,
                int terminal_width = 0, const std::string& empty_table = {});

}  // namespace corvane
