// Tables on a terminal: the columns a shopper reads first, within the terminal's width; --wide
// and pipes get every column.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/output_format.h"
#include "cli/text_width.h"
#include "cli_test_support.h"

namespace corvane::cli_testing {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a terminal's line ends
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> WordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

int WidestLine(const std::vector<std::string>& lines) {
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, DisplayWidth(line));
  return widest;
}

TEST(TerminalTable, KeepsTheFirstColumnsWithinTheWidth) {
  const Rows rows{{"pic", "name", "price", "url"},
                  {{"http://pic.example/a/very/long/address/of/a/picture.jpg", "连衣裙女夏季新款",
                    "12.50", "http://item.example/item?id=123456789012"},
                   {"", "裙", "8", ""}}};
  const TerminalLayout layout{{1, 2, 3, 0}, 2, 1};
  struct Case {
    int width;
    std::vector<std::string> header;
    std::string note;  // the last line when columns are left out
  };
  const std::vector<Case> cases = {
      {200, {"name", "price", "url", "pic"}, ""},
      {60, {"name", "price", "url", "pic"}, ""},
      {37, {"name", "price", "url"}, "(--wide shows 1 more column)"},
      {30, {"name", "price"}, "(--wide shows 2 more columns)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const std::vector<std::string> lines = LinesOf(FormatForTerminal(rows, layout, c.width));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(WordsOf(lines[0]), c.header);
    EXPECT_LE(WidestLine(lines), c.width);
    EXPECT_EQ(lines.size() == 4 ? lines[3] : "", c.note);
    // The name is whole wherever the width allows it.
    EXPECT_TRUE(lines[1].starts_with("连衣裙女夏季新款")) << lines[1];
  }
  // Narrower than the columns always shown: those stay, the name cut shortest.
  const std::vector<std::string> narrow = LinesOf(FormatForTerminal(rows, layout, 8));
  EXPECT_EQ(WordsOf(narrow[0]), (std::vector<std::string>{"name", "price"}));
  EXPECT_EQ(DisplayWidth(WordsOf(narrow[1])[0]), kNarrowestFlexibleColumn);
}

// Runs corvane-cli with `args` on a terminal `columns` wide; returns what the terminal showed.
std::string RunOnTerminal(const std::vector<std::string>& args, int columns) {
  winsize size{};
  size.ws_row = 50;
  size.ws_col = static_cast<unsigned short>(columns);
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (child == 0) {
    std::vector<std::string> words = {CORVANE_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  std::string shown;
  if (child < 0) return shown;
  char buffer[4096];
  for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  return shown;
}

TEST_F(CliTest, ASearchOnATerminalFitsItsWidthAndWideShowsEverything) {
  const std::string base = site_->BaseUrl();
  const std::vector<std::string> search = {"--config", settings_, "--taobao-base", base,
                                           "search",   "taobao",  "连衣裙"};
  const std::vector<std::string> fitted = LinesOf(RunOnTerminal(search, 72));
  ASSERT_GE(fitted.size(), 3u);
  EXPECT_EQ(WordsOf(fitted[0]).front(), "商品名称");
  EXPECT_LE(WidestLine(fitted), 72);

  std::vector<std::string> wide_search = search;
  wide_search.push_back("--wide");
  const std::vector<std::string> wide = LinesOf(RunOnTerminal(wide_search, 72));
  ASSERT_GE(wide.size(), 3u);
  EXPECT_EQ(WordsOf(wide[0]).front(), "商品图片");
  EXPECT_GT(WidestLine(wide), 72);

  // A pipe gets the table as before: every column, in the grid's order.
  const CliRun piped = RunWithSettings({"--taobao-base", base, "search", "taobao", "连衣裙"});
  EXPECT_EQ(WordsOf(LinesOf(piped.out)[0]), WordsOf(wide[0]));
}

}  // namespace
}  // namespace corvane::cli_testing
