// search, quick and parse: the sources, live or over a saved page.
#include <utility>

#include "app/history_store.h"
#include "cli/commands.h"
#include "cli/edge_text.h"
#include "cli/page_fetch.h"
#include "cli/record_output.h"
#include "sources/coupon_quick_query.h"
#include "sources/source_table.h"
#include "text/codepage.h"
#include "text/gbk_tables.h"

namespace corvane {
namespace {

constexpr int kMaxPage = 1'000'000;

std::optional<int> PageOption(const CliContext& ctx) {
  return ctx.WholeNumber("--page", "1", 1, kMaxPage);
}

int NetworkFailure(const CliContext& ctx, std::string_view address, FetchError error) {
  return ctx.Fail("cannot fetch " + AddressForMessage(address) + ": " +
                  std::string(DescribeFetchError(error)));
}

// An error answer (a blocked or broken site) that gave nothing is a failure, not an empty result.
// Returns true, having said so, when the command must end with kExitFailed; an error answer that
// still gave something only gets a note.
bool ErrorAnswer(const CliContext& ctx, std::string_view address, int status, bool gave_nothing) {
  if (status < 400) return false;
  const std::string said =
      "the site answered " + std::to_string(status) + " for " + AddressForMessage(address);
  if (!gave_nothing) {
    ctx.err << "corvane-cli: note: " << said << "\n";
    return false;
  }
  ctx.Fail(said + ", with nothing to show");
  return true;
}

// A page that asks for a login or a check, or is no result page, is no empty result: the
// command fails, saying what the site asked for and what to do. Returns true, having said so,
// when the command must end with kExitFailed. An error status with no result page is left to
// ErrorAnswer.
template <typename Result>
bool AskedForSomethingElse(const CliContext& ctx, const Result& result) {
  if (result.answer.kind == PageKind::kResults) return false;
  if (!AsksForLoginOrCheck(result.answer) && result.http_status >= 400) return false;
  ctx.Fail(AskedForWords(result.answer));
  return true;
}

// Says on standard error that the page held more records than are kept, when it did.
void NoteTruncated(const CliContext& ctx, const SearchResult& result) {
  if (!result.truncated) return;
  ctx.err << "corvane-cli: note: the page held more than " << kMaxRecordsPerPage
          << " products; the first " << kMaxRecordsPerPage << " are shown\n";
}

// Adds the records shown to the price history. A failure is a warning: the search itself worked.
void RecordInHistory(const CliContext& ctx, const HistorySearch& search,
                     const std::vector<ProductRecord>& records) {
  const HistoryOutcome outcome = RecordSearch(ctx.config.history, search, records);
  if (!outcome.message.empty()) ctx.err << "corvane-cli: warning: " << outcome.message << "\n";
}

}  // namespace

int RunSearch(CliContext& ctx) {
  const std::string& source = ctx.Word(0);
  auto format = ctx.Format();
  auto page = PageOption(ctx);
  if (!format || !page) return kExitUsage;
  const std::optional<SourceId> id = SourceFromWord(source);
  if (!id) {
    return ctx.UsageError("the source must be " + OneOf(SourceWords()) + ", not \"" + source +
                          "\"");
  }
  const SourceRow& row = SourceRowOf(*id);
  std::string sort_word;
  if (row.sorts.empty()) {
    if (ctx.args.Has("--sort")) {
      return ctx.UsageError("the " + std::string(row.word) + " search takes no --sort");
    }
  } else {
    sort_word = ctx.args.Value("--sort", row.search_sort);
    if (!KnowsSort(row, sort_word)) {
      return ctx.UsageError("--sort for " + std::string(row.word) + " must be " + OneOf(row.sorts));
    }
  }
  if (ctx.Word(1).empty()) return ctx.UsageError("KEYWORD must not be empty");
  auto keyword = ctx.GbkWritable(ctx.Word(1), "KEYWORD");
  if (!keyword) return kExitUsage;
  if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
  if (row.host == SourceHost::kCouponSite && !ctx.RequireCouponRoot()) return kExitUsage;

  const SourceRequest<SearchResult> request = row.request(ctx.config, *keyword, sort_word, *page);
  const Text& address = request.address;
  const SearchResult result = Perform(request);
  if (result.error != FetchError::kNone) return NetworkFailure(ctx, address, result.error);
  if (AskedForSomethingElse(ctx, result)) return kExitFailed;
  if (ErrorAnswer(ctx, address, result.http_status, result.records.empty())) return kExitFailed;
  WriteRecords(ctx.out, result, *format, ctx.TerminalWidth());
  NoteTruncated(ctx, result);
  ctx.out.flush();  // the records are shown before the history is written
  RecordInHistory(ctx, {source, ctx.Word(1), sort_word, *page}, result.records);
  return kExitOk;
}

int RunQuick(CliContext& ctx) {
  auto format = ctx.Format();
  if (!format) return kExitUsage;
  if (ctx.Word(0).empty()) return ctx.UsageError("KEYWORD must not be empty");
  auto keyword = ctx.GbkWritable(ctx.Word(0), "KEYWORD");
  if (!keyword) return kExitUsage;
  if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
  if (!ctx.RequireCouponRoot()) return kExitUsage;
  QuickQueryResult result = QuickQuery(ctx.config, *keyword);
  const Text address = QuickQueryAddress(ctx.config, *keyword);
  if (result.error != FetchError::kNone) return NetworkFailure(ctx, address, result.error);
  if (AskedForSomethingElse(ctx, result)) return kExitFailed;
  if (ErrorAnswer(ctx, address, result.http_status, result.matches.empty())) return kExitFailed;
  WriteQuickMatches(ctx.out, result.matches, *format, ctx.TerminalWidth(),
                    "no quick query answer for \"" + ctx.Word(0) + "\"");
  return kExitOk;
}

namespace {

// The word of the coupon site's quick query, which parse reads beside the sources.
constexpr std::string_view kQuickWord = "quick";

// Parses `page` as `source` (a source, or nullopt for the quick query) and writes what it gives.
int WriteParsed(CliContext& ctx, std::optional<SourceId> source, std::string_view page,
                std::string_view root, OutputFormat format) {
  if (!source) {
    WriteQuickMatches(ctx.out, ParseQuickQuery(page, root), format, ctx.TerminalWidth());
    return kExitOk;
  }
  const SearchResult result = SourceRowOf(*source).parse(page, root);
  WriteRecords(ctx.out, result, format, ctx.TerminalWidth());
  NoteTruncated(ctx, result);
  return kExitOk;
}

}  // namespace

int RunParse(CliContext& ctx) {
  const std::string& source = ctx.Word(0);
  const std::string& path = ctx.Word(1);
  auto format = ctx.Format();
  if (!format) return kExitUsage;
  const std::optional<SourceId> id = SourceFromWord(source);
  if (!id && source != kQuickWord) {
    std::vector<std::string_view> words = SourceWords();
    words.push_back(kQuickWord);
    return ctx.UsageError("the source must be " + OneOf(words) + ", not \"" + source + "\"");
  }
  const std::string charset = ctx.args.Value("--charset", "utf-8");
  if (charset != "utf-8" && charset != "gbk") {
    return ctx.UsageError("--charset must be gbk or utf-8");
  }
  // The settings give the coupon site root, which completes addresses beginning with "/".
  if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
  auto bytes = ctx.ReadInput(path);
  if (!bytes) return kExitFailed;
  const std::string& root = ctx.config.coupon_root;
  // The page is read through GBK once, as a fetched page is (page_charset.h); a UTF-8 page that
  // reads back exactly is taken as it is.
  std::string page;
  // Buys the output measure's peak: 1.4 x the page, 2.8 x through a converted copy (goal 2 x).
  if (charset == "gbk") {
    page = GbkToUtf8(CharsetToGbk(*bytes, charset).value_or(Gbk()));
  } else if (Utf8ReadsBackExactly(*bytes)) {
    page = std::move(*bytes);
  } else {
    ctx.err << "corvane-cli: note: " << path
            << " holds bytes that are not UTF-8 or characters GBK lacks; they read as '?'\n";
    page = std::move(*bytes);
    Utf8ThroughGbkInPlace(page);
  }
  bytes.reset();  // the page's bytes are no longer needed
  return WriteParsed(ctx, id, page, root, *format);
}

}  // namespace corvane
