/*
 * Checks the diagnostic tools (encode, unescape, match and fetch) and the rules that apply to
 * every command. Each test runs the tool with RunTool, or with RunWithSettings when it needs the
 * settings file and the local test site `site_`, and then checks the exit code, standard output
 * and standard error. The exit codes follow one pattern: 0 means success, 1 means the input or
 * output could not be reached, and 2 means a usage mistake. For the network commands, the site's
 * request log shows exactly what was sent.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <streambuf>

#include "cli_test_support.h"
#include "net/fetch.h"

namespace corvane::cli_testing {
namespace {

using nlohmann::json;

TEST(DiagnosticCommandsTest, EncodeAndUnescapeWriteTheirResult) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  };
  // The escaped bytes keep the source pure ASCII while the subject stays UTF-8, the only form
  // `encode` reads.
  const std::string dress = "\xe8\xbf\x9e\xe8\xa1\xa3\xe8\xa3\x99 a";  // "连衣裙 a"
  const std::vector<Case> cases = {
      {{"encode", dress}, 0, "%E8%BF%9E%E8%A1%A3%E8%A3%99%20a\n"},
      {{"encode", dress, "--charset", "utf-8"}, 0, "%E8%BF%9E%E8%A1%A3%E8%A3%99%20a\n"},
      {{"encode", dress, "--charset", "gbk"}, 0, "%C1%AC%D2%C2%C8%B9%20a\n"},
      {{"encode", "a-b_c.d"}, 0, "a%2Db%5Fc%2Ed\n"},
      // An emoji has no GBK form: refused, not turned into "?".
      {{"encode", "\xf0\x9f\x98\x80", "--charset", "gbk"}, 2, ""},
      {{"encode", "x", "--charset", "latin1"}, 2, ""},
      {{"unescape", "\\u8fde%u8863\\x41%41"},
       0,
       "\xe8\xbf\x9e\xe8\xa1\xa3"
       "AA\n"},
      {{"unescape", "plain"}, 0, "plain\n"},
      {{"unescape", "ends in \\"}, 2, ""},
      {{"unescape"}, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    CliRun run = RunTool(c.args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(run.out, c.out);
    // Standard error is empty exactly when the run succeeds, so every failure says why and no
    // success prints a warning.
    EXPECT_EQ(run.err.empty(), c.code == 0) << run.err;
  }
}

// In the subject, the ￥ of the first match follows two characters, so its position is 2. The
// second follows "￥12 与 ", eight UTF-16 units, so its position is 8. An optional group that took
// no part in a match is reported as "", not null.
TEST(DiagnosticCommandsTest, MatchWritesMatchesPositionsAndGroupsAsJson) {
  // "价格￥12 与 ￥34元": positions count UTF-16 units, so the Chinese before each match counts
  // one.
  const std::string subject =
      "\xe4\xbb\xb7\xe6\xa0\xbc\xef\xbf\xa5"
      "12 \xe4\xb8\x8e \xef\xbf\xa5"
      "34\xe5\x85\x83";
  const std::string pattern = "\xef\xbf\xa5(\\d+)(\xe5\x85\x83)?";
  CliRun run = RunTool({"match", pattern}, subject);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(json::parse(run.out), json::parse(R"({"count":2,"matches":[
      {"text":"￥12","position":2,"groups":["12",""]},
      {"text":"￥34元","position":8,"groups":["34","元"]}]})"));

  struct Case {
    std::vector<std::string> args;
    std::string subject;
    int count;
  };
  // Matching is case-sensitive by default. `--first` stops after one match. `^` anchors only the
  // start of the subject unless `--multiline` is given. No match still exits 0, with count 0.
  const std::vector<Case> cases = {
      {{"match", "ab"}, "AB ab", 1},
      {{"match", "ab", "--ignore-case"}, "AB ab", 2},
      {{"match", "ab", "--first"}, "ab ab", 1},
      {{"match", "^x"}, "x\nx", 1},
      {{"match", "^x", "--multiline"}, "x\nx", 2},
      {{"match", "z"}, "abc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    CliRun each = RunTool(c.args, c.subject);
    ASSERT_EQ(each.code, 0) << each.err;
    json doc = json::parse(each.out);
    EXPECT_EQ(doc["count"], c.count);
    EXPECT_EQ(doc["matches"].size(), static_cast<std::size_t>(c.count));
  }
}

// A second argument names the subject file instead of standard input. "id=345" starts after the
// six bytes of "id=12 ", so its position is 6.
TEST_F(CliTest, MatchReadsItsSubjectFromAFileAndRefusesBadInput) {
  const std::string file = folder_ + "/subject.txt";
  WriteFile(file, "id=12 id=345");
  CliRun run = RunTool({"match", "id=(\\d+)", file});
  ASSERT_EQ(run.code, 0) << run.err;
  json doc = json::parse(run.out);
  EXPECT_EQ(doc["count"], 2);
  EXPECT_EQ(doc["matches"][1]["groups"][0], "345");
  EXPECT_EQ(doc["matches"][1]["position"], 6);

  // A bad pattern is a usage error (2). A missing file or a folder is a reading failure (1). A
  // byte that is not UTF-8 is refused rather than replaced.
  EXPECT_EQ(RunTool({"match", "(unclosed", file}).code, 2);
  EXPECT_EQ(RunTool({"match", "x", folder_ + "/missing.txt"}).code, 1);
  EXPECT_EQ(RunTool({"match", "x", folder_}).code, 1);
  EXPECT_EQ(RunTool({"match", "x"}, "bad \xff byte").code, 2);  // not UTF-8: no silent '?'
}

// A page is written decoded to UTF-8, but with `--bytes` the body is written exactly as a raw
// fetch receives it.
TEST_F(CliTest, FetchWritesThePageAsUtf8OrTheRawBytes) {
  const std::string base = site_->BaseUrl();
  CliRun text = RunWithSettings({"fetch", base + "/dtk/?r=l&kw=a&cid=0&s=t&page=1"});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("\xe5\x88\xb8\xe5\x90\x8e\xe4\xbb\xb7"), std::string::npos);  // 券后价

  CliRun bytes = RunWithSettings({"fetch", base + "/tmp/Corvane.rar", "--bytes"});
  ASSERT_EQ(bytes.code, 0) << bytes.err;
  EXPECT_EQ(bytes.out, FetchRaw(base + "/tmp/Corvane.rar").body);
  EXPECT_FALSE(bytes.out.empty());

  // An HTTP error status still exits 0, because a page was received; the status is reported on
  // standard error.
  site_->SetMisbehaviour(Misbehaviour::kNotFound);
  CliRun missing = RunWithSettings({"fetch", base + "/search?q=a"});
  EXPECT_EQ(missing.code, 0);
  EXPECT_NE(missing.err.find("HTTP status 404"), std::string::npos) << missing.err;

  // A refused connection exits 1, and its message is the one DescribeFetchError gives for
  // kRefused.
  CliRun refused = RunWithSettings({"fetch", ClosedPortAddress() + "/"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find(std::string(DescribeFetchError(FetchError::kRefused))),
            std::string::npos)
      << refused.err;
}

TEST_F(CliTest, FetchSendsNonAsciiInTheAddressAsItsUtf8Bytes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/item?q=\xc3\xa9", "/item?q=%C3%A9"},                              // é
      {"/item?q=\xe4\xb8\xad\xe6\x96\x87", "/item?q=%E4%B8%AD%E6%96%87"},  // 中文
      {"/item?q=\xf0\x9f\x98\x80", "/item?q=%F0%9F%98%80"},                // not in GBK
  };
  for (const auto& [typed, sent] : cases) {
    SCOPED_TRACE(sent);
    // The log is cleared for each case, so it must hold exactly one request.
    site_->ClearRequestLog();
    CliRun run = RunWithSettings({"fetch", site_->BaseUrl() + typed});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(site_->RequestLog(), std::vector<std::string>{sent});
  }
}

// Takes no byte, like a full disk.
class FullDiskBuffer : public std::streambuf {
 protected:
  // With no put area, every character reaches overflow, and returning eof sets badbit on any
  // stream writing here.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// Each command writes into a stream that takes no byte, and it must report this with exit 1 rather
// than exiting 0.
TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailure) {
  const std::string page = folder_ + "/page.html";
  WriteFile(page, R"({"raw_title":"a","pic_url":"//p","detail_url":"//d","view_price":"1",)"
                  R"("view_fee":"0","item_loc":"b","view_sales":"2"})");
  const std::vector<std::vector<std::string>> commands = {
      {"parse", "taobao", page, "--format", "csv"},
      {"encode", "abc"},
      {"config", "path"},
      {"--help"},
      {"--version"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args.front());
    FullDiskBuffer full;
    std::ostream out(&full);
    CliRun run = RunToolInto(out, [&] {
      auto with = args;
      // `--config` goes before the command because it is a global option.
      with.insert(with.begin(), {"--config", settings_});
      return with;
    }());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot write the output"), std::string::npos) << run.err;
  }

  // The program itself, whose standard output is flushed only at the end.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::string err_file = folder_ + "/err.txt";
  for (const std::string& args : std::vector<std::string>{
           "encode abc", "--config " + settings_ + " parse taobao " + page + " --format csv"}) {
    SCOPED_TRACE(args);
    // std::system returns a wait status, so WIFEXITED must hold before WEXITSTATUS can be read.
    const int status = std::system(
        (std::string(CORVANE_CLI_PATH) + " " + args + " > /dev/full 2> " + err_file).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadFile(err_file).find("cannot write the output"), std::string::npos);
  }
}

// Both the `--dir=` form and a separate empty argument are refused with exit 2, for command
// options and global options alike.
TEST_F(CliTest, AnEmptyOptionValueIsAUsageError) {
  const std::string base = site_->BaseUrl();
  const std::vector<std::vector<std::string>> commands = {
      {"--update-base", base, "--config", settings_, "update", "--dir="},
      {"--update-base", base, "--config", settings_, "update", "--dir", ""},
      {"--config", "", "config", "show"},
      {"--config=", "config", "path"},
      {"--config", settings_, "search", "taobao", "x", "--format="},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[args.size() - 1]);
    CliRun run = RunTool(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("needs a value, not an empty one"), std::string::npos) << run.err;
  }
  // Every case is refused before any request is made, so the site saw none.
  EXPECT_TRUE(site_->RequestLog().empty());
}

}  // namespace
}  // namespace corvane::cli_testing
