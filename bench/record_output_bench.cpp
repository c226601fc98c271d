// The command line's writing of a full page of records (200, the most a page keeps) in each
// format, to a stream that drops what it gets: the output alone, without the parse.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

#include "cli/record_output.h"
#include "samplesite/page_generators.h"
#include "sources/coupon_listing.h"
#include "text/codepage.h"

namespace corvane {
namespace {

// A stream buffer that counts and drops what it is given.
class NullBuffer : public std::streambuf {
 public:
  std::size_t written = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    written += static_cast<std::size_t>(n);
    return n;
  }
  int overflow(int c) override {
    ++written;
    return c;
  }
};

// The sample site's five listing pages, three times over, parsed until the result is full.
SearchResult FullResult() {
  std::string pages;
  for (int round = 0; round < 3; ++round) {
    for (int p = 1; p <= 5; ++p) pages += ListingPage("milk", "sell", p, "http://127.0.0.1", 5);
  }
  return ParseListingPage(pages, "http://127.0.0.1");
}

void BM_WriteRecords(benchmark::State& state) {
  static const SearchResult result = FullResult();
  const auto format = static_cast<OutputFormat>(state.range(0));
  NullBuffer sink;
  std::ostream out(&sink);
  for (auto _ : state) WriteRecords(out, result, format);
  state.SetBytesProcessed(static_cast<int64_t>(sink.written));
  state.counters["records"] = static_cast<double>(result.records.size());
}
BENCHMARK(BM_WriteRecords)
    ->ArgName("format")
    ->Arg(static_cast<int>(OutputFormat::kTsv))
    ->Arg(static_cast<int>(OutputFormat::kJson))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
