// What one search of a source gives back.
#pragma once

#include <cstddef>
#include <vector>

#include "net/fetch.h"
#include "results/product_record.h"
#include "sources/answer_page.h"

namespace corvane {

// The most records kept from one page. Real pages hold 44 to 100; one with more is broken or
// hostile, and keeping all of it would cost memory and time without end.
inline constexpr std::size_t kMaxRecordsPerPage = 200;

struct SearchResult {
  std::vector<ProductRecord> records;    // one per match, in match order
  std::vector<int> pages;                // page numbers of the page links, in page order
  FetchError error = FetchError::kNone;  // why the fetch failed (records and pages then empty)
  int http_status = 0;                   // status of the answer; 0 when no answer came
  long wait_s = 0;  // with kBusy: the wait the site asked for (FetchResult::wait_s)
  // The page held more than kMaxRecordsPerPage records: `records` has the first of them and the
  // rest of the page was not read for records.
  bool truncated = false;
  // What the answer was: a result page, or a page that asks for a login or a check first.
  AnswerPage answer;
};

// Whether the result holds a record (what tells a result page from any other, ReadAnswer).
inline bool HeldRecords(const SearchResult& result) {
  return !result.records.empty();
}

// True when the search failed: the fetch failed, the answer was no result page (a login or a
// check page, ...), or the site answered with an error status and nothing to show.
inline bool SearchFailed(const SearchResult& result) {
  return result.error != FetchError::kNone || result.answer.kind != PageKind::kResults ||
         (result.records.empty() && result.http_status >= 400);
}

// True when the site answered with a page of another kind than results (a login, a check, a
// page without result data) rather than an error status: nothing was there to count.
inline bool AnsweredWithOtherPage(const SearchResult& result) {
  return AsksForLoginOrCheck(result.answer) ||
         (result.answer.kind == PageKind::kNotResults && result.http_status < 400);
}

// Whether `result` may take one more record: true while it holds fewer than kMaxRecordsPerPage.
// Once it is full, returns false and marks it truncated; the caller stops reading the page.
inline bool RoomForRecord(SearchResult& result) {
  if (result.records.size() < kMaxRecordsPerPage) return true;
  result.truncated = true;
  return false;
}

}  // namespace corvane
