// deals: the lowest price for a keyword across the product search and both coupon sources.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/deal_output.h"
#include "cli/page_fetch.h"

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

// Names on standard error every page that failed and every note a page calls for; returns the
// records of each source that gave any, and whether every source failed.
std::vector<SourceRecords> GatherRecords(const CliContext& ctx, const std::vector<PageFetch>& pages,
                                         bool& every_source_failed) {
  std::vector<SourceRecords> gathered;
  every_source_failed = true;
  for (const SourceRow& source : AllSources()) {
    if (!source.in_deals) continue;
    SourceRecords records{source.id, {}};
    bool source_failed = true;
    for (const PageFetch& page : pages) {
      if (page.source != source.id) continue;
      const std::string_view word = source.word;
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
  // Pages 1 to N of every source in deals, each in its overall ranking; the records of a source
  // without coupons of its own are all looked up.
  std::vector<PageFetch> fetches;
  for (const SourceRow& source : AllSources()) {
    if (!source.in_deals) continue;
    for (int page = 1; page <= *pages; ++page) {
      fetches.push_back(
          {source.id, source.request(ctx.config, *keyword, source.overall_sort, page), {}});
    }
  }
  PageFetchRun fetch(ctx.config, progress, kMaxDealLookUps,
                     [](const PageFetch& page, const ProductRecord&) {
                       return SourceRowOf(page.source).looks_up_coupons;
                     });
  fetch.Run(std::move(fetches));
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
  WriteDeals(ctx.out, deals, *format, ctx.TerminalWidth(),
             "no product found for \"" + ctx.Word(0) + "\"");
  return kExitOk;
}

}  // namespace corvane
