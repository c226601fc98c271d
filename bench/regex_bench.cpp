// Throughput of the pattern search paths on a real Taobao page, a synthetic page of listing cards,
// and pages of items that lack the pattern's last member (which make a backtracking engine take
// exponential time). Paths: the product's RegexObject (RE2 plus GBK conversion and group texts),
// RE2 alone, PCRE2 with JIT alone, and a hybrid that runs PCRE2-JIT under a small match limit and
// hands the rest of the subject to RE2 once the limit is hit.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>
#include <re2/re2.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/regex_object.h"

namespace corvane {
namespace {

constexpr std::string_view kTaobaoPattern =
    R"~("raw_title":"(.+?)","pic_url":"(.+?)","detail_url":"(.+?)","view_price":"(.+?)",)~"
    R"~("view_fee":".+?","item_loc":"(.+?)","view_sales":"(.+?)")~";
constexpr std::string_view kCardPattern =
    R"~(<h3 class="good-title"><a href="(.+?)" target="_blank">(.+?)</a></h3>\n)~"
    R"~(.+?<span class="goods-num">销量<b>(\d+)</b></span>\n)~"
    R"~(.+?<b><i>￥</i>(.+?)</b>券后价</span>)~";

// Page texts in UTF-8 (what the engines read).
std::string CorpusPage() {
  std::ifstream in(std::filesystem::path(CORVANE_CORPUS_DIR) / "taobao" /
                       "08-tangandli-2018-08-list-page-html.txt",
                   std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  return page.str();
}

std::string CardPage() {
  std::string page = "<html><body><div class=\"goods-list\">\n";
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    page += "<div class=\"goods-item\">\n<a class=\"img\" href=\"/item/index/id/" + n +
            "\"><img src=\"//img.example/pic/" + n + ".jpg\" alt=\"夏季新款纯棉短袖T恤男\"></a>\n";
    page += "<h3 class=\"good-title\"><a href=\"/item/index/id/" + n +
            "\" target=\"_blank\">夏季新款纯棉短袖T恤男士宽松大码半袖上衣 " + n + "</a></h3>\n";
    page += "<div class=\"shop\"><span class=\"shop-name\">某某旗舰店</span>" +
            std::string(600, ' ') + "<span class=\"goods-num\">销量<b>" + std::to_string(i * 37) +
            "</b></span>\n";
    page +=
        "<div class=\"old-price\"><p><i>￥</i>29.9</p><span>券后价</span></div>"
        "<span class=\"price theme-color-8\"><b><i>￥</i>19." +
        std::to_string(i % 10) + "</b>券后价</span>\n</div>\n";
  }
  return page + "</div></body></html>\n";
}

std::string ItemsLackingSales(int items) {
  std::string page = R"({"auctions":[)";
  for (int i = 0; i < items; ++i) {
    page +=
        R"({"raw_title":"商品 )" + std::to_string(i) +
        R"(","pic_url":"//g.alicdn.com/p.jpg","detail_url":"//item.taobao.com/item.htm?id=)" +
        std::to_string(100000 + i) +
        R"(","view_price":"29.90","view_fee":"0.00","item_loc":"浙江 杭州","comment_count":"5"},)";
  }
  return page + "]}";
}

struct Input {
  std::string_view pattern;
  std::string text;  // UTF-8
};

enum class Page { kCorpus, kCards, kAdversarial, kAdversarialSmall };

const Input& GetInput(Page page) {
  static const Input corpus{kTaobaoPattern, CorpusPage()};
  static const Input cards{kCardPattern, CardPage()};
  static const Input adversarial{kTaobaoPattern, ItemsLackingSales(3000)};
  static const Input small{kTaobaoPattern, ItemsLackingSales(44)};
  switch (page) {
    case Page::kCorpus:
      return corpus;
    case Page::kCards:
      return cards;
    case Page::kAdversarial:
      return adversarial;
    case Page::kAdversarialSmall:
      return small;
  }
  return corpus;
}

// Every group of every match is read, as a source does.
void Finish(benchmark::State& state, const std::string& text, int matches) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["matches"] = matches;
  state.counters["KB"] = static_cast<double>(text.size()) / 1024.0;
}

void BM_RegexObject(benchmark::State& state) {
  const Input& in = GetInput(static_cast<Page>(state.range(0)));
  if (in.text.empty()) return state.SkipWithError("corpus absent");
  const Text pattern(in.pattern);
  const Text subject = Utf8ThroughGbk(in.text);
  int matches = 0;
  RegexObject re;  // kept, as a source keeps its object from page to page
  for (auto _ : state) {
    re.RunPattern(pattern, subject, false, false, true);
    matches = re.MatchCount();
    for (int m = 0; m < matches; ++m) {
      for (int g = 1; g <= re.SubmatchCount(m); ++g)
        benchmark::DoNotOptimize(re.SubmatchText(m, g));
    }
  }
  Finish(state, subject, matches);
}

re2::RE2::Options Re2Options() {
  re2::RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(64 << 20);
  return options;
}

// RE2 from `start` to the end; returns the matches found.
int Re2Search(const re2::RE2& re, std::string_view text, size_t start) {
  const int n = re.NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> found(static_cast<size_t>(n));
  int matches = 0;
  const re2::StringPiece subject(text.data(), text.size());
  while (start <= text.size() &&
         re.Match(subject, start, text.size(), re2::RE2::UNANCHORED, found.data(), n)) {
    ++matches;
    for (const auto& g : found) benchmark::DoNotOptimize(std::string(g.data(), g.size()));
    const size_t end = static_cast<size_t>(found[0].data() - text.data()) + found[0].size();
    start = found[0].empty() ? end + 1 : end;
  }
  return matches;
}

void BM_Re2(benchmark::State& state) {
  const Input& in = GetInput(static_cast<Page>(state.range(0)));
  if (in.text.empty()) return state.SkipWithError("corpus absent");
  const re2::RE2 re(std::string(in.pattern), Re2Options());
  int matches = 0;
  for (auto _ : state) matches = Re2Search(re, in.text, 0);
  Finish(state, in.text, matches);
}

struct Pcre2 {
  explicit Pcre2(std::string_view pattern, uint32_t match_limit) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                         PCRE2_UTF | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    data = pcre2_match_data_create_from_pattern(code, nullptr);
    context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, match_limit);
  }
  ~Pcre2() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  Pcre2(const Pcre2&) = delete;
  Pcre2& operator=(const Pcre2&) = delete;

  pcre2_code* code;
  pcre2_match_data* data;
  pcre2_match_context* context;
};

// PCRE2-JIT from the start; when the match limit is hit, hands the rest to `fallback` (or gives
// up when there is none). Returns the matches found.
int Pcre2Search(const Pcre2& p, std::string_view text, const re2::RE2* fallback, bool& gave_up) {
  int matches = 0;
  size_t start = 0;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  while (start <= text.size()) {
    const int rc =
        pcre2_match(p.code, subject, text.size(), start, PCRE2_NO_UTF_CHECK, p.data, p.context);
    if (rc == PCRE2_ERROR_MATCHLIMIT) {
      if (fallback == nullptr) {
        gave_up = true;
        return matches;
      }
      return matches + Re2Search(*fallback, text, start);
    }
    if (rc < 0) break;
    ++matches;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(p.data);
    for (int g = 0; g < rc; ++g) {
      benchmark::DoNotOptimize(std::string(text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g])));
    }
    start = ov[1] == ov[0] ? ov[1] + 1 : ov[1];
  }
  return matches;
}

void BM_Pcre2Jit(benchmark::State& state) {
  const Input& in = GetInput(static_cast<Page>(state.range(0)));
  if (in.text.empty()) return state.SkipWithError("corpus absent");
  const Pcre2 p(in.pattern, 10'000'000);  // the library's default limit
  int matches = 0;
  bool gave_up = false;
  for (auto _ : state) matches = Pcre2Search(p, in.text, nullptr, gave_up);
  Finish(state, in.text, matches);
  state.counters["gave_up"] = gave_up;
}

void BM_Hybrid(benchmark::State& state) {
  const Input& in = GetInput(static_cast<Page>(state.range(0)));
  if (in.text.empty()) return state.SkipWithError("corpus absent");
  const Pcre2 p(in.pattern, static_cast<uint32_t>(state.range(1)));
  const re2::RE2 re(std::string(in.pattern), Re2Options());
  int matches = 0;
  bool gave_up = false;
  for (auto _ : state) matches = Pcre2Search(p, in.text, &re, gave_up);
  Finish(state, in.text, matches);
}

constexpr int kCorpus = static_cast<int>(Page::kCorpus);
constexpr int kCards = static_cast<int>(Page::kCards);
constexpr int kAdversarial = static_cast<int>(Page::kAdversarial);
constexpr int kSmall = static_cast<int>(Page::kAdversarialSmall);

BENCHMARK(BM_RegexObject)->Arg(kCorpus)->Arg(kCards)->Arg(kAdversarial)->Arg(kSmall);
BENCHMARK(BM_Re2)->Arg(kCorpus)->Arg(kCards)->Arg(kAdversarial)->Arg(kSmall);
// Only the small adversarial page: on the big one each attempt runs to the match limit.
BENCHMARK(BM_Pcre2Jit)->Arg(kCorpus)->Arg(kCards)->Arg(kSmall)->Iterations(3);
BENCHMARK(BM_Hybrid)->ArgsProduct({{kCorpus, kCards, kAdversarial, kSmall}, {1000, 100000}});

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
