// Parse throughput of each source on realistic pages: the sample site's generated pages (one
// page of each source, as the site serves it) and real saved product search pages.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "text/codepage.h"

namespace corvane {
namespace {

// One base is given both to every page generator and to the parsers that take a base, so the
// generated links and the parse use the same host.
constexpr std::string_view kBase = "http://127.0.0.1:8080";

std::string ReadCorpus(const std::string& name) {
  // Binary mode keeps the GBK bytes unaltered; a file that cannot be opened leaves nothing to
  // copy, so the result is an empty string.
  std::ifstream in(std::string(CORVANE_CORPUS_DIR) + "/taobao/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs `parse` over the GBK page and reports bytes per second and items found.
template <typename Parse>
void RunParse(benchmark::State& state, const Text& page, Parse parse) {
  // An empty page means the corpus file was missing, so it is reported as an error instead of
  // being timed as zero-length input.
  if (page.empty()) {
    state.SkipWithError("page not available");
    return;
  }
  std::size_t items = 0;
  // Only the parse is inside the timed loop; the page was built and converted by the caller
  // beforehand.
  for (auto _ : state) {
    items = parse(page);
    // DoNotOptimize keeps the parse from being discarded as dead code.
    benchmark::DoNotOptimize(items);
  }
  // Counts page size times iterations, e.g. 500 iterations of a 300 KB page report about 150 MB
  // processed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page.size()));
  // The item count comes from the last iteration, since every iteration parses the same page.
  state.counters["items"] = static_cast<double>(items);
  state.counters["page_KB"] = static_cast<double>(page.size()) / 1024.0;
}

void BM_ProductSearchGenerated(benchmark::State& state) {
  const Text page = Utf8ThroughGbk(TaobaoSearchPage("milk", "default", 1, kBase));
  RunParse(state, page, [](const Text& p) { return ParseTaobaoPageResult(p).records.size(); });
}

void BM_ProductSearchCorpus(benchmark::State& state) {
  static const char* const kFiles[] = {"05-mehaei-2018-07-nanzhuang-page-html.txt",
                                       "06-p3ws-2018-07-ipad-rendered-page-html.txt",
                                       "09-weipy-2021-04-cha-page49-html.txt"};
  // DenseRange(0, 2) supplies 0, 1 or 2, one index per entry of kFiles.
  const Text page = Utf8ThroughGbk(ReadCorpus(kFiles[state.range(0)]));
  state.SetLabel(kFiles[state.range(0)]);
  RunParse(state, page, [](const Text& p) { return ParseTaobaoPageResult(p).records.size(); });
}

void BM_Listing(benchmark::State& state) {
  const Text page = Utf8ThroughGbk(ListingPage("milk", "sell", 1, kBase));
  RunParse(state, page, [](const Text& p) { return ParseListingPage(p, kBase).records.size(); });
}

void BM_KeywordSearch(benchmark::State& state) {
  const Text page = Utf8ThroughGbk(KeywordSearchPage("milk", 1, kBase));
  RunParse(state, page,
           [](const Text& p) { return ParseKeywordSearchPage(p, kBase).records.size(); });
}

void BM_QuickQuery(benchmark::State& state) {
  const Text page = Utf8ThroughGbk(QuickQueryPage("milk", kBase));
  RunParse(state, page, [](const Text& p) { return ParseQuickQuery(p, kBase).size(); });
}

// The fixed cost of one parse: the patterns are prepared for every page.
void BM_KeywordSearchEmptyPage(benchmark::State& state) {
  // A single space keeps the page non-empty, so only the per-call setup is timed.
  for (auto _ : state) benchmark::DoNotOptimize(ParseKeywordSearchPage(" ", kBase));
}

BENCHMARK(BM_KeywordSearchEmptyPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProductSearchGenerated)->Unit(benchmark::kMillisecond);
// This registers three runs, one per corpus file.
BENCHMARK(BM_ProductSearchCorpus)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeywordSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
