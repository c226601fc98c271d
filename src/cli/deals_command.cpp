// deals: the lowest price for a keyword across the product search and both coupon sources.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/deal_output.h"
#include "cli/edge_text.h"
#include "net/answer_queue.h"
#include "net/transfer_engine.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/deals.h"
#include "sources/taobao_search.h"

namespace corvane {
namespace {

// Pages of each source one command reads at most: a page is three requests and up to 44 coupon
// look-ups, so the most is some 2 300 requests, which the engine carries in a few waves.
constexpr int kMaxDealPages = 50;

// Coupon look-ups one command sends at most. Each is a request of its own to the coupon site for
// one product, and a page may hold up to kMaxRecordsPerPage products, so pages alone would let a
// run send thousands; 400 covers nine pages of the real product search (44 products a page) or
// two of the largest pages kept, and at the engine's share of running look-ups takes a handful of
// rounds. Past it, products go without a look-up and rank by their original price.
constexpr std::size_t kMaxDealLookUps = 400;

constexpr DealSource kSources[] = {DealSource::kTaobao, DealSource::kListing, DealSource::kKeyword};

struct PageFetch {
  DealSource source;
  SourceRequest<SearchResult> request;
  SearchResult result;
};

struct LookUp {
  std::size_t page;    // index of the product search page in the list of pages
  std::size_t record;  // index of the record on that page
  SourceRequest<QuickQueryResult> request;
};

SourceRequest<SearchResult> PageRequest(const SourceConfig& config, std::string_view keyword,
                                        DealSource source, int page) {
  switch (source) {
    case DealSource::kTaobao:
      // The overall ranking: what a buyer sees first for the keyword.
      return TaobaoRequest(config, keyword, TaobaoSort::kDefault, page);
    case DealSource::kListing:
      return ListingRequest(config, keyword, ListingSort::kTime, page);
    case DealSource::kKeyword:
      break;
  }
  return KeywordRequest(config, keyword, page);
}

// Why a fetch gave nothing: "cannot fetch ADDRESS: REASON", or "the site answered STATUS for
// ADDRESS". Empty when it did not fail.
template <typename Result>
std::string FailureWords(const Text& address, const Result& result, bool gave_nothing) {
  const std::string shown = AddressForMessage(address);
  if (result.error != FetchError::kNone) {
    return "cannot fetch " + shown + ": " + std::string(DescribeFetchError(result.error));
  }
  if (gave_nothing && result.http_status >= 400) {
    return "the site answered " + std::to_string(result.http_status) + " for " + shown;
  }
  return {};
}

// The count of answers in, shown on one line of standard error that rewrites itself, when
// standard error is a terminal.
class Progress {
 public:
  Progress(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  void Show(std::size_t pages_in, std::size_t pages, std::size_t lookups_in, std::size_t lookups) {
    if (!shown_) return;
    err_ << "\rcorvane-cli: pages " << pages_in << "/" << pages << ", coupon look-ups "
         << lookups_in << "/" << lookups << std::flush;
  }
  // Clears the line, so that the messages and the output that follow stand alone.
  void End() {
    if (shown_) err_ << "\r\x1b[K" << std::flush;
  }

 private:
  std::ostream& err_;
  bool shown_;
};

// Fetches pages 1 to `pages` of every source at once on one engine, then the quick query of
// the product search records, up to kMaxDealLookUps of them, page by page in page order (so that
// the bound always leaves out the same, last, products); the answers are read on this thread.
// The look-ups go out behind the pages, so that none of them holds up a page.
class DealFetch {
 public:
  DealFetch(const SourceConfig& config, Progress& progress)
      : config_(config), progress_(progress) {}

  void Run(std::string_view keyword, int pages) {
    TransferEngine engine;
    AnswerQueue queue(engine);
    for (DealSource source : kSources) {
      for (int page = 1; page <= pages; ++page) {
        pages_.push_back({source, PageRequest(config_, keyword, source, page), {}});
      }
    }
    arrived_.assign(pages_.size(), false);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      if (auto refused = RefuseBeforeSending(pages_[i].request)) {
        PageIn(queue, i, std::move(*refused));
      } else {
        queue.Start(pages_[i].request.address, pages_[i].request.options, i);
      }
    }
    Show();
    while (std::optional<AnswerQueue::Answer> answer = queue.Next()) {
      if (answer->tag < pages_.size()) {
        PageFetch& page = pages_[answer->tag];
        PageIn(queue, answer->tag, ReadAnswer(page.request, answer->result));
      } else {
        const LookUp& lookup = lookups_[answer->tag - pages_.size()];
        LookUpIn(lookup, ReadAnswer(lookup.request, answer->result));
      }
      Show();
    }
    progress_.End();
  }

  const std::vector<PageFetch>& pages() const { return pages_; }
  std::size_t lookups() const { return lookups_.size(); }
  // Product search records with a name that were not looked up: past kMaxDealLookUps.
  std::size_t lookups_left_out() const { return left_out_; }
  std::size_t failed_lookups() const { return failed_lookups_; }
  const std::string& first_lookup_failure() const { return first_lookup_failure_; }

 private:
  void PageIn(AnswerQueue& queue, std::size_t index, SearchResult result) {
    ++pages_in_;
    pages_[index].result = std::move(result);
    arrived_[index] = true;
    // The product search's pages come first in pages_; their look-ups start in page order.
    while (next_lookup_page_ < pages_.size() &&
           pages_[next_lookup_page_].source == DealSource::kTaobao && arrived_[next_lookup_page_]) {
      StartLookUps(queue, next_lookup_page_++);
    }
  }

  void StartLookUps(AnswerQueue& queue, std::size_t index) {
    const std::vector<ProductRecord>& records = pages_[index].result.records;
    for (std::size_t k = 0; k < records.size(); ++k) {
      const Text& name = records[k][Field::kName];
      if (name.empty()) continue;  // nothing to look up by
      if (lookups_.size() >= kMaxDealLookUps) {
        ++left_out_;
        continue;
      }
      lookups_.push_back({index, k, QuickQueryRequest(config_, name)});
      const LookUp& lookup = lookups_.back();
      if (auto refused = RefuseBeforeSending(lookup.request)) {
        LookUpIn(lookup, std::move(*refused));
      } else {
        queue.Start(lookup.request.address, lookup.request.options,
                    pages_.size() + lookups_.size() - 1, TransferPriority::kLookUp);
      }
    }
  }

  // A look-up that failed leaves its record as the product search gave it.
  void LookUpIn(const LookUp& lookup, const QuickQueryResult& result) {
    ++lookups_in_;
    std::string failure = FailureWords(lookup.request.address, result, result.matches.empty());
    if (failure.empty()) {
      ApplyQuickQueryOfProduct(pages_[lookup.page].result.records[lookup.record], result.matches);
      return;
    }
    if (failed_lookups_++ == 0) first_lookup_failure_ = std::move(failure);
  }

  void Show() { progress_.Show(pages_in_, pages_.size(), lookups_in_, lookups_.size()); }

  const SourceConfig& config_;
  Progress& progress_;
  std::vector<PageFetch> pages_;
  std::vector<LookUp> lookups_;
  std::vector<bool> arrived_;         // arrived_[i]: page i is in
  std::size_t next_lookup_page_ = 0;  // the first page whose look-ups have not started
  std::size_t left_out_ = 0;
  std::size_t pages_in_ = 0;
  std::size_t lookups_in_ = 0;
  std::size_t failed_lookups_ = 0;
  std::string first_lookup_failure_;
};

// Names on standard error every page that failed and every note a page calls for; returns the
// records of each source that gave any, and whether every source failed.
std::vector<SourceRecords> GatherRecords(const CliContext& ctx, const std::vector<PageFetch>& pages,
                                         bool& every_source_failed) {
  std::vector<SourceRecords> gathered;
  every_source_failed = true;
  for (DealSource source : kSources) {
    SourceRecords records{source, {}};
    bool source_failed = true;
    for (const PageFetch& page : pages) {
      if (page.source != source) continue;
      const std::string_view word = DealSourceWord(source);
      const SearchResult& result = page.result;
      if (SearchFailed(result)) {
        ctx.err << "corvane-cli: " << word << ": "
                << FailureWords(page.request.address, result, true) << "\n";
        continue;
      }
      source_failed = false;
      if (result.http_status >= 400) {
        ctx.err << "corvane-cli: note: " << word << ": the site answered " << result.http_status
                << " for " << AddressForMessage(page.request.address) << "\n";
      }
      if (result.truncated) {
        ctx.err << "corvane-cli: note: " << word << ": a page held more than " << kMaxRecordsPerPage
                << " products; the first " << kMaxRecordsPerPage << " are ranked\n";
      }
      records.records.insert(records.records.end(), result.records.begin(), result.records.end());
    }
    if (!source_failed) every_source_failed = false;
    gathered.push_back(std::move(records));
  }
  return gathered;
}

}  // namespace

int RunDeals(CliContext& ctx) {
  auto format = ctx.Format();
  auto pages = ctx.WholeNumber("--pages", "1", 1, kMaxDealPages);
  if (!format || !pages) return kExitUsage;
  if (ctx.Word(0).empty()) return ctx.UsageError("KEYWORD must not be empty");
  auto keyword = ctx.GbkWritable(ctx.Word(0), "KEYWORD");
  if (!keyword) return kExitUsage;
  if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
  if (!ctx.RequireCouponRoot()) return kExitUsage;

  Progress progress(ctx.err, ctx.err_is_terminal);
  DealFetch fetch(ctx.config, progress);
  fetch.Run(*keyword, *pages);
  bool every_source_failed = false;
  std::vector<SourceRecords> records = GatherRecords(ctx, fetch.pages(), every_source_failed);
  if (every_source_failed) return ctx.Fail("every source failed; there is nothing to rank");
  if (fetch.failed_lookups() > 0) {
    ctx.err << "corvane-cli: note: the coupon look-up failed for " << fetch.failed_lookups()
            << " of " << fetch.lookups() << " product search records ("
            << fetch.first_lookup_failure() << (fetch.failed_lookups() > 1 ? ", and others" : "")
            << "); they rank by their original price\n";
  }
  if (fetch.lookups_left_out() > 0) {
    ctx.err << "corvane-cli: note: " << fetch.lookups_left_out()
            << " product search records were not looked up (a run sends at most " << kMaxDealLookUps
            << " coupon look-ups); they rank by their original price\n";
  }
  const std::vector<Deal> deals = RankDeals(records);
  if (deals.empty() && *format == OutputFormat::kTable) {
    ctx.out << "no product found for \"" << ctx.Word(0) << "\"\n";
    return kExitOk;
  }
  WriteDeals(ctx.out, deals, *format, ctx.TerminalWidth());
  return kExitOk;
}

}  // namespace corvane
