// Pages of the sources and the coupon look-ups of their records, fetched at once on one transfer
// engine and read on the calling thread: what deals and watch check both do.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/edge_text.h"
#include "net/answer_queue.h"
#include "net/batch_pace.h"
#include "sources/answer_page.h"
#include "sources/coupon_quick_query.h"
#include "sources/deals.h"
#include "sources/search_result.h"
#include "sources/source_config.h"
#include "sources/source_fetch.h"
#include "sources/source_table.h"

namespace corvane {

struct PageFetch {
  SourceId source;
  SourceRequest<SearchResult> request;  // SourceRow::request of the source
  SearchResult result;
};

// What a site asked for in place of a result page, and what the user can do about it, e.g.
// "the site asks for a login (it led to ADDRESS); log in ..."; the cookie setting is named
// where it is sent. Empty for a result page.
std::string AskedForWords(const AnswerPage& answer);

// Why a fetch gave nothing: "cannot fetch ADDRESS: REASON" (with the wait a busy site asked
// for), what the site asked for in place of a result page (AskedForWords; a login or a check
// before an error status, which such pages may come with), or "the site answered STATUS for
// ADDRESS". Empty when it did not fail.
template <typename Result>
std::string FailureWords(const Text& address, const Result& result, bool gave_nothing) {
  const std::string shown = AddressForMessage(address);
  if (result.error != FetchError::kNone) {
    std::string words =
        "cannot fetch " + shown + ": " + std::string(DescribeFetchError(result.error));
    if (result.error == FetchError::kBusy && result.wait_s > 0) {
      words += " (it asks to wait " + std::to_string(result.wait_s) + " s)";
    }
    return words;
  }
  if (gave_nothing && result.http_status >= 400 && !AsksForLoginOrCheck(result.answer)) {
    return "the site answered " + std::to_string(result.http_status) + " for " + shown;
  }
  return AskedForWords(result.answer);
}

// The count of answers in, shown on one line of standard error that rewrites itself, when
// standard error is a terminal.
class Progress {
 public:
  Progress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  void Show(std::size_t pages_in, std::size_t pages, std::size_t lookups_in, std::size_t lookups);
  // Clears the line, so that the messages and the output that follow stand alone.
  void End();

 private:
  std::ostream& err_;
  bool shown_;
};

// Fetches the pages given all at once on one engine, then the quick query of the records that
// `wants_lookup` picks, up to `max_lookups` of them, page by page in page order (so that the
// bound always leaves out the same, last, records); the answers are read on this thread. The
// look-ups go out behind the pages, so that none of them holds up a page, and keep a pace
// (BatchPace): a few at a time, fewer after each refusal of the coupon site, and none after it
// refused one alone; those not sent then count as failed look-ups. A look-up applies its answer
// to its record only when it is shown to be the record's own product.
class PageFetchRun {
 public:
  // True when the record (of the page given) gets a coupon look-up; records without a name never
  // do.
  using WantsLookUp = std::function<bool(const PageFetch& page, const ProductRecord& record)>;

  PageFetchRun(const SourceConfig& config, Progress& progress, std::size_t max_lookups,
               WantsLookUp wants_lookup)
      : config_(config),
        progress_(progress),
        max_lookups_(max_lookups),
        wants_lookup_(std::move(wants_lookup)) {}

  void Run(std::vector<PageFetch> pages);

  const std::vector<PageFetch>& pages() const { return pages_; }
  std::size_t lookups() const { return lookups_.size(); }
  // Records that wanted a look-up and were not looked up: past the bound.
  std::size_t lookups_left_out() const { return left_out_; }
  std::size_t failed_lookups() const { return failed_lookups_; }
  const std::string& first_lookup_failure() const { return first_lookup_failure_; }

 private:
  struct LookUp {
    std::size_t page;    // index of the page in pages_
    std::size_t record;  // index of the record on that page
    SourceRequest<QuickQueryResult> request;
  };
  void PageIn(AnswerQueue& queue, std::size_t index, SearchResult result);
  void StartLookUps(AnswerQueue& queue, std::size_t index);
  void SendLookUps(AnswerQueue& queue);
  // Counts the look-ups that wait for the pace as failed, after the site refused too often.
  void DropUnsent();
  void LookUpIn(const LookUp& lookup, const QuickQueryResult& result);
  void Show() { progress_.Show(pages_in_, pages_.size(), lookups_in_, lookups_.size()); }

  const SourceConfig& config_;
  Progress& progress_;
  std::size_t max_lookups_;
  WantsLookUp wants_lookup_;
  std::vector<PageFetch> pages_;
  std::vector<LookUp> lookups_;
  std::deque<std::size_t> unsent_;  // indices in lookups_ that wait for the pace
  BatchPace pace_;
  std::vector<bool> arrived_;         // arrived_[i]: page i is in
  std::size_t next_lookup_page_ = 0;  // the first page whose look-ups have not started
  std::size_t left_out_ = 0;
  std::size_t pages_in_ = 0;
  std::size_t lookups_in_ = 0;
  std::size_t failed_lookups_ = 0;
  std::string first_lookup_failure_;
};

}  // namespace corvane
