// Parse measures for bench/run.sh (not a Google Benchmark program).
//   measure_parse pages DIR          writes the measured pages and the patterns (UTF-8) to DIR
//   measure_parse parse SOURCE FILE  MB/s of the whole path from the page's bytes to records
//   measure_parse memchr FILE        MB/s of one memchr pass over the page (for a byte absent)
// Times are CPU time of this process, so that other work on the machine weighs little.
#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "text/codepage.h"
#include "text/gbk_tables.h"

namespace corvane {
namespace {

constexpr std::string_view kBase = "http://127.0.0.1:8080";
namespace fs = std::filesystem;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// `unit` repeated until the text is at least `bytes` long.
std::string RepeatTo(const std::string& unit, size_t bytes) {
  std::string out;
  if (unit.empty()) return out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

std::string Repeat(const std::string& unit, int times) {
  std::string out;
  out.reserve(unit.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Five generated pages in a row: 100 cards.
std::string HundredCards(const std::function<std::string(int)>& page) {
  std::string out;
  for (int p = 1; p <= 5; ++p) out += page(p);
  return out;
}

// Items with every member but "view_sales", all on one line of a page script.
std::string ItemsLackingSales(int items) {
  std::string page = "<html><body><script>\ng_page_config = {\"auctions\":[";
  for (int i = 0; i < items; ++i) {
    page +=
        R"({"raw_title":"商品 )" + std::to_string(i) +
        R"(","pic_url":"//g.alicdn.com/p.jpg","detail_url":"//item.taobao.com/item.htm?id=)" +
        std::to_string(100000 + i) +
        R"(","view_price":"29.90","view_fee":"0.00","item_loc":"浙江 杭州","comment_count":"5"},)";
  }
  return page + "]};\n</script></body></html>\n";
}

void WritePages(const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path corpus = fs::path(CORVANE_CORPUS_DIR) / "taobao";
  const std::string real = ReadFile(corpus / "06-p3ws-2018-07-ipad-rendered-page-html.txt");
  if (real.empty()) {
    std::fprintf(stderr, "measure_parse: the corpus is not at %s\n", corpus.c_str());
    std::exit(1);
  }
  for (const char* name :
       {"05-mehaei-2018-07-nanzhuang-page-html.txt", "06-p3ws-2018-07-ipad-rendered-page-html.txt",
        "09-weipy-2021-04-cha-page49-html.txt"}) {
    WriteFile(dir / ("m1-taobao-" + std::string(name).substr(0, 2) + ".html"),
              ReadFile(corpus / name));
  }
  WriteFile(dir / "m1-taobao-generated.html", TaobaoSearchPage("milk", "default", 1, kBase));
  const std::string listing =
      HundredCards([](int p) { return ListingPage("milk", "sell", p, kBase, 5); });
  const std::string keyword =
      HundredCards([](int p) { return KeywordSearchPage("milk", p, kBase, 5); });
  const std::string quick = QuickQueryPage("milk", kBase);
  WriteFile(dir / "m1-listing.html", listing);
  WriteFile(dir / "m1-keyword.html", keyword);
  WriteFile(dir / "m1-quick.html", quick);
  constexpr size_t kCliBytes = 8 << 20;
  WriteFile(dir / "cli-taobao.html", RepeatTo(real, kCliBytes));
  WriteFile(dir / "cli-listing.html", RepeatTo(listing, kCliBytes));
  WriteFile(dir / "cli-keyword.html", RepeatTo(keyword, kCliBytes));
  WriteFile(dir / "cli-quick.html", RepeatTo(quick, kCliBytes));
  // Pages for the output measure: at least 32 MiB each.
  constexpr size_t kOutputBytes = size_t{32} << 20;
  WriteFile(dir / "out-taobao.html", RepeatTo(real, kOutputBytes));
  WriteFile(dir / "out-listing.html", RepeatTo(listing, kOutputBytes));
  WriteFile(dir / "out-keyword.html", RepeatTo(keyword, kOutputBytes));
  WriteFile(dir / "out-quick.html", RepeatTo(quick, kOutputBytes));
  WriteFile(dir / "tiny.html", "<html></html>\n");

  // Adversarial pages: every item or card right but its last piece.
  const std::string listing_miss =
      Replace(ListingPage("milk", "sell", 1, kBase, 5), R"(<i class="tmall" title=")",
              R"(<i class="tmall" titel=")");
  const std::string keyword_miss =
      Replace(KeywordSearchPage("milk", 1, kBase, 5), "领商品券<br><em>省", "领商品券<br><em>减");
  for (int items : {1000, 3000, 10000, 30000, 100000}) {
    WriteFile(dir / ("m2-taobao-" + std::to_string(items) + ".html"), ItemsLackingSales(items));
  }
  for (int pages : {50, 150, 500, 1500}) {  // 20 cards a page: 1 000 to 30 000 cards
    const std::string cards = std::to_string(pages * kListingPageSize);
    WriteFile(dir / ("m2-listing-" + cards + ".html"), Repeat(listing_miss, pages));
    WriteFile(dir / ("m2-keyword-" + cards + ".html"), Repeat(keyword_miss, pages));
  }
  // Pages against the page-number patterns, which run over whole pages: one long line of links
  // that each lack the closing piece, so that every search could look far ahead.
  for (int links : {10000, 30000, 100000, 300000}) {
    const std::string n = std::to_string(links);
    WriteFile(dir / ("m2-listing_pages-" + n + ".html"),
              Repeat("<a href=\"/dtk/?r=l&kw=x&page=12\" x=\"page=34 ", links) + "\n");
    WriteFile(dir / ("m2-keyword_pages-" + n + ".html"),
              Repeat("<a href='/?m=search&a=index&k=x&p=12 ", links) + "'\n");
    WriteFile(dir / ("m2-quick-" + n + ".html"),
              Repeat(R"(</div><dl class="q-ret-meta"><dt><a href="/q" title="t" target="_blank">)",
                     links) +
                  "\n");
  }

  const fs::path patterns = dir / "patterns";
  fs::create_directories(patterns);
  WriteFile(patterns / "taobao", TaobaoItemPattern());
  WriteFile(patterns / "listing", ListingItemPattern());
  WriteFile(patterns / "keyword", KeywordSearchItemPattern());
  WriteFile(patterns / "quick", QuickQueryPattern());
  WriteFile(patterns / "listing_pages", ListingPagePattern());
  WriteFile(patterns / "keyword_pages", KeywordSearchPagePattern());
}

// Records (or page numbers) of `source` in `page`.
size_t ParseAs(std::string_view source, std::string_view page) {
  if (source == "taobao") return ParseTaobaoPageResult(page).records.size();
  if (source == "listing") return ParseListingPage(page, kBase).records.size();
  if (source == "keyword") return ParseKeywordSearchPage(page, kBase).records.size();
  if (source == "quick") return ParseQuickQuery(page, kBase).size();
  if (source == "listing_pages") return ParseListingPage(page, kBase).pages.size();
  if (source == "keyword_pages") return ParseKeywordSearchPage(page, kBase).pages.size();
  return 0;
}

// Records (or page numbers) of `source` in the UTF-8 page, from its bytes, as corvane-cli parse
// reads a page: as it is where it reads back exactly through GBK, else through GBK once.
size_t Parse(std::string_view source, std::string_view bytes) {
  if (Utf8ReadsBackExactly(bytes)) return ParseAs(source, bytes);
  const std::string page = Utf8ThroughGbk(bytes);
  return ParseAs(source, page);
}

// Runs `work` for at least a fifth of a second (at least twice) and prints MB/s and `work`'s
// answer. The clock is read after batches of runs that grow twice as long each time, so that
// reading it (a system call) weighs little beside a small page.
int Measure(size_t bytes, const std::function<size_t()>& work) {
  work();  // warm up: tables, compiled patterns
  size_t answer = 0;
  long runs = 0;
  long batch = 1;
  const double start = CpuSeconds();
  double spent = 0;
  do {
    for (long i = 0; i < batch; ++i) answer = work();
    runs += batch;
    batch *= 2;
    spent = CpuSeconds() - start;
  } while (spent < 0.2 || runs < 2);
  std::printf("%.1f %zu\n", static_cast<double>(bytes) * static_cast<double>(runs) / spent / 1e6,
              answer);
  return 0;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  using namespace corvane;
  // Runs after the first reuse the memory of the one before, as a program that parses page after
  // page does: without this, blocks over 32 MB are mapped anew for every run, and the first touch
  // of each page of memory (slow on a virtual machine) would be measured instead of the parse.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "pages" && argc == 3) {
    WritePages(argv[2]);
    return 0;
  }
  if (mode == "parse" && argc == 4) {
    const std::string bytes = ReadFile(argv[3]);
    const std::string source = argv[2];
    return Measure(bytes.size(), [&] { return Parse(source, bytes); });
  }
  if (mode == "memchr" && argc == 3) {
    const std::string bytes = ReadFile(argv[2]);
    int absent = 1;  // a byte the page lacks, so that the pass reads it all
    while (absent < 256 && bytes.find(static_cast<char>(absent)) != std::string::npos) ++absent;
    const char* volatile data = bytes.data();  // read anew each pass
    return Measure(bytes.size(), [&] {
      return static_cast<size_t>(std::memchr(data, absent, bytes.size()) != nullptr);
    });
  }
  std::fprintf(stderr, "usage: measure_parse pages DIR | parse SOURCE FILE | memchr FILE\n");
  return 2;
}
