// --demo reaches its own loopback site directly, whatever proxy the settings or the environment
// name, and over https.
#include <gtest/gtest.h>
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

}  // namespace
}  // namespace corvane::cli_testing
