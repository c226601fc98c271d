// The help a person reads: shopper commands before tools, examples, -h, a hint for a mistyped
// command, and the usage of the command a mistake was made in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/text_width.h"
#include "cli_test_support.h"

namespace corvane::cli_testing {
namespace {

// `-h` must print exactly what `--help` prints. Each command line is found as a newline, two
// spaces, the name and a space.
TEST(CliHelp, ListsShopperCommandsBeforeToolsWithExamples) {
  const CliRun help = RunTool({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.err.empty()) << help.err;
  const CliRun short_help = RunTool({"-h"});
  EXPECT_EQ(short_help.code, 0);
  EXPECT_EQ(short_help.out, help.out);

  const std::string& text = help.out;
  const std::size_t tools = text.find("\nTools:\n");
  ASSERT_NE(tools, std::string::npos) << text;
  // Every shopper command must come after the one listed before it and before "Tools:", which
  // fixes their order.
  std::size_t last = 0;
  for (const char* command : {"search", "quick", "deals", "history", "config", "update"}) {
    SCOPED_TRACE(command);
    const std::size_t at = text.find(std::string("\n  ") + command + " ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(at, tools);
    EXPECT_GT(at, last);
    last = at;
  }
  for (const char* command : {"parse", "fetch", "encode", "unescape", "match"}) {
    SCOPED_TRACE(command);
    EXPECT_GT(text.find(std::string("\n  ") + command + " "), tools);
  }
  EXPECT_NE(text.find("\nExamples:\n  corvane-cli --demo search "), std::string::npos);
  // Every line fits a terminal of 80 columns (the examples' Chinese counts two a character).
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    // DisplayWidth measures each line between newlines in terminal columns, not bytes.
    end = text.find('\n', start);
    EXPECT_LE(DisplayWidth(text.substr(start, end - start)), 80) << text.substr(start, end - start);
  }
}

// A typo close to two commands names both. Something close to none gets a plain "unknown command".
TEST(CliHelp, AMistypedCommandNamesTheNearestOnes) {
  struct Case {
    std::string typed;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"serch", "did you mean \"search\"?"},
      {"hisotry", "did you mean \"history\"?"},
      {"dael", "did you mean \"deals\"?"},
      {"confg", "did you mean \"config\"?"},
      {"fech", "did you mean \"fetch\"?"},
      {"u", "did you mean \"update\" or \"unescape\"?"},
      {"frobnicate", "unknown command \"frobnicate\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The extra argument "x" shows that the hint does not depend on the command's own arguments
    // being valid.
    const CliRun run = RunTool({c.typed, "x"});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST(CliHelp, AMistakeShowsTheUsageOfItsCommand) {
  struct Case {
    std::vector<std::string> args;
    std::string usage;
  };
  // An unknown option, an option without its value, another command's option and a missing keyword
  // each exit 2 and show the usage of the command typed.
  const std::vector<Case> cases = {
      {{"search", "taobao", "x", "--verbose"}, "search [taobao|listing|keyword] KEYWORD"},
      {{"search", "taobao", "x", "--page"}, "search [taobao|listing|keyword] KEYWORD"},
      {{"history", "x", "--pages", "2"}, "history TEXT [--days N]"},
      {{"deals", "x", "--sort", "t"}, "deals KEYWORD [--pages N]"},
      {{"quick"}, "quick KEYWORD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    const CliRun run = RunTool(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("usage: corvane-cli [global options] " + c.usage), std::string::npos)
        << run.err;
  }
  // Help after a command is that command's.
  const CliRun help = RunTool({"deals", "--help"});
  EXPECT_EQ(help.code, 0);
  // The command's usage starts the output at offset 0, and no other command is mentioned.
  EXPECT_EQ(help.out.find("usage: corvane-cli [global options] deals KEYWORD"), 0u) << help.out;
  EXPECT_EQ(help.out.find("search"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace corvane::cli_testing
