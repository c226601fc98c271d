// What one search of a source gives back.
#pragma once

#include <vector>

#include "net/fetch.h"
#include "results/product_record.h"

namespace corvane {

struct SearchResult {
  std::vector<ProductRecord> records;    // one per match, in match order
  std::vector<int> pages;                // page numbers of the page links, in page order
  FetchError error = FetchError::kNone;  // why the fetch failed (records and pages then empty)
  int http_status = 0;                   // status of the answer; 0 when no answer came
};

// True when the search failed: the fetch failed, or the site answered with an error status and
// nothing to show.
inline bool SearchFailed(const SearchResult& result) {
  return result.error != FetchError::kNone || (result.records.empty() && result.http_status >= 400);
}

}  // namespace corvane
