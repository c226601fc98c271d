// --demo reaches its own loopback site directly, whatever proxy the settings or the environment
// name, and over https.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/scoped_environment.h"

namespace corvane::cli_testing {

namespace {

class DemoTest : public CliTest {
 protected:
  // Searches the demonstration's product search; expects records.
  void ExpectDemoSearchWorks() {
    const CliRun run = RunWithSettings({"--demo", "search", "taobao", "手机", "--format", "json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_GT(nlohmann::json::parse(run.out)["count"].get<int>(), 0);
  }
};

TEST_F(DemoTest, IgnoresAProxyInTheSettings) {
  WriteFile(settings_, "[fetch]\nproxy=" + ClosedPortAddress() + "\n");
  ExpectDemoSearchWorks();
}

TEST_F(DemoTest, IgnoresAProxyInTheEnvironment) {
  const corvane::testing::ScopedEnvironment environment("http_proxy", ClosedPortAddress());
  ExpectDemoSearchWorks();
}

// The demonstration serves https and trusts its own certificate: every command that reaches one
// of its hosts works end to end, the searches with records.
TEST_F(DemoTest, EveryHostAnswersOverHttps) {
  const std::vector<std::vector<std::string>> commands = {
      {"--demo", "search", "taobao", "连衣裙", "--format", "json"},
      {"--demo", "search", "listing", "连衣裙", "--format", "json"},
      {"--demo", "search", "keyword", "连衣裙", "--format", "json"},
      {"--demo", "quick", "连衣裙", "--format", "json"},
      {"--demo", "update", "--check-only"},
      {"--demo", "fetch", "/tmp/tmp.txt"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[1] + " " + args[2]);
    const CliRun run = RunWithSettings(args);
    ASSERT_EQ(run.code, 0) << run.err;
    if (args.back() == "json") {
      EXPECT_GT(nlohmann::json::parse(run.out)["count"].get<int>(), 0) << run.out;
    } else {
      EXPECT_FALSE(run.out.empty());
    }
  }
}

// Without the sample site program the demonstration says what is missing and where it looked.
TEST_F(DemoTest, SaysSoWhenTheSampleSiteProgramIsMissing) {
  const corvane::testing::ScopedEnvironment path("PATH", "/nonexistent");
  const CliRun run = RunWithSettings({"--demo", "search", "taobao", "手机"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("corvane-cli: the sample site could not be started: corvane-samplesite "
                         "was found neither beside this program"),
            std::string::npos)
      << run.err;
}

// The program finds the sample site program beside itself (as installed in /usr/bin), whatever
// PATH says.
TEST_F(DemoTest, TheProgramFindsTheSiteBesideItself) {
  const corvane::testing::ScopedEnvironment path("PATH", "/nonexistent");
  std::string command = std::string(CORVANE_CLI_PATH) + " --config " + settings_ +
                        " --demo search taobao 手机 --format tsv";
  FILE* program = ::popen(command.c_str(), "r");
  ASSERT_NE(program, nullptr);
  std::string out;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, program)) {
    out.append(buffer, got);
  }
  EXPECT_EQ(::pclose(program), 0);
  EXPECT_NE(out.find("手机"), std::string::npos) << out;
}

}  // namespace
}  // namespace corvane::cli_testing
