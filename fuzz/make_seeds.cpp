// Writes seed inputs for the fuzz targets into OUT/<target>/: the sample site's pages, the test
// fixtures and pieces of the shared corpus pages, each in the form its target reads.
// Usage: make_seeds OUT TEST_DATA_DIR CORPUS_DIR (a missing folder is skipped).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "samplesite/page_generators.h"
#include "sources/coupon_keyword_search.h"
#include "sources/coupon_listing.h"
#include "sources/coupon_quick_query.h"
#include "sources/taobao_search.h"
#include "text/codepage.h"

namespace fs = std::filesystem;

namespace {

// Seeds stay small so that every execution is quick; a page is cut into pieces of this size.
constexpr std::size_t kPieceBytes = 16 * 1024;
constexpr std::size_t kPiecesPerPage = 4;

void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first pieces of a page, and the piece where its product data begins.
std::vector<std::string> Pieces(const std::string& page) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < page.size() && pieces.size() < kPiecesPerPage; at += kPieceBytes) {
    pieces.push_back(page.substr(at, kPieceBytes));
  }
  if (std::size_t data = page.find("\"raw_title\""); data != std::string::npos) {
    pieces.push_back(page.substr(data > 200 ? data - 200 : 0, kPieceBytes));
  }
  return pieces;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_seeds OUT TEST_DATA_DIR CORPUS_DIR\n";
    return 2;
  }
  const fs::path out = argv[1];
  const std::string base = "http://127.0.0.1:8080";

  std::vector<std::pair<std::string, std::string>> pages = {
      // name, UTF-8 page
      {"taobao", corvane::TaobaoSearchPage("dress", "default", 1, base, 5)},
      {"listing", corvane::ListingPage("dress", "sell", 1, base, 5)},
      {"keyword", corvane::KeywordSearchPage("dress", 2, base, 5)},
      {"quick", corvane::QuickQueryPage("dress", base)},
      {"error", corvane::ErrorPage(404)}};
  for (const fs::path& folder : {fs::path(argv[2]), fs::path(argv[3]) / "taobao"}) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) pages.emplace_back(entry.path().stem(), ReadAll(entry.path()));
    }
  }

  int serial = 0;
  for (const auto& [name, utf8] : pages) {
    for (const std::string& piece : Pieces(utf8)) {
      const std::string file = name + "-" + std::to_string(++serial);
      const corvane::Text gbk = corvane::Utf8ToGbk(piece).bytes();
      Write(out / "page_parsers", file, gbk);
      Write(out / "program_patterns", file, std::string("\x08$1|$&\0", 7) + piece);
      Write(out / "unescape", file, piece.substr(0, 2048));
      Write(out / "codepage", file, std::string(1, '\0') + piece.substr(0, 2048));
      Write(out / "codepage", file + "-gbk", std::string(1, '\1') + gbk.substr(0, 2048));
      Write(out / "gbk_tables", file, piece.substr(0, 2048));
      Write(out / "gbk_tables", file + "-gbk", gbk.substr(0, 2048));
      // Each of the program's patterns (switch bit 8, index in the high bits) over the page.
      const int pattern = serial % 6;
      Write(out / "pattern_engines", file,
            std::string(1, static_cast<char>(8 | pattern << 4)) + gbk.substr(0, 8192));
      Write(out / "page_charset", file, std::string("text/html\0", 10) + piece.substr(0, 4096));
    }
  }
  const std::vector<const corvane::Text*> patterns = {
      &corvane::TaobaoItemPattern(),        &corvane::ListingItemPattern(),
      &corvane::ListingPagePattern(),       &corvane::KeywordSearchItemPattern(),
      &corvane::KeywordSearchPagePattern(), &corvane::QuickQueryPattern()};
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    Write(out / "any_pattern", "program-" + std::to_string(i),
          std::string("\x00<$1>\0", 6) + *patterns[i]);
    Write(out / "pattern_engines", "program-" + std::to_string(i),
          std::string("\x00", 1) + *patterns[i] + std::string("\0", 1) +
              corvane::Utf8ToGbk(pages[i % 4].second.substr(0, 4096)).bytes());
  }
  return 0;
}
