// Throughput of the text codecs on page-sized input; UnescapeText decodes whole page fragments,
// so its time must grow linearly with the input.
#include <benchmark/benchmark.h>

#include <string>

#include "text/codepage.h"
#include "text/percent.h"
#include "text/unescape.h"

namespace corvane {
namespace {

// A piece of an escaped search page: \u escapes, \/ slashes, plain GBK text and a line break.
Text EscapedFragment(int64_t pieces) {
  static const Text piece =
      Utf8ToGbk(
          R"("raw_title":"\u6c7d\u8f66 坐垫","detail_url":"http:\/\/item.taobao.com\/item.htm?id\u003d4)"
          "\r\n")
          .bytes();
  Text text;
  text.reserve(piece.size() * static_cast<size_t>(pieces));
  for (int64_t i = 0; i < pieces; ++i) text += piece;
  return text;
}

void BM_UnescapeText(benchmark::State& state) {
  const Text in = EscapedFragment(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(UnescapeText(in));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
  state.SetComplexityN(static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_UnescapeText)->RangeMultiplier(8)->Range(8, 8 << 12)->Complexity(benchmark::oN);

void BM_GbkToUtf16AndBack(benchmark::State& state) {
  const Text in = EscapedFragment(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Utf16ToGbk(GbkToUtf16(GbkView(in))).bytes());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_GbkToUtf16AndBack)->Arg(8 << 9);

void BM_PercentEncode(benchmark::State& state) {
  const Text in = EscapedFragment(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(PercentEncode(in));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_PercentEncode)->Arg(8 << 9);

// Page text in UTF-8 as a page is read, mostly Chinese with markup between.
std::string ChineseUtf8(int64_t pieces) {
  static const std::string piece =
      "<td class=\"name\">汽车坐垫四季通用全包围座垫</td><td>￥128.00</td>\n";
  std::string text;
  for (int64_t i = 0; i < pieces; ++i) text += piece;
  return text;
}

// Group texts go back to GBK with no care for exactness; a typed keyword checks it.
void BM_Utf8ToGbk(benchmark::State& state) {
  const std::string in = ChineseUtf8(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToGbk(in).bytes());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Utf8ToGbk)->Arg(8 << 9);

void BM_Utf8ToGbkExactly(benchmark::State& state) {
  const std::string in = ChineseUtf8(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToGbkExactly(in));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Utf8ToGbkExactly)->Arg(8 << 9);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
