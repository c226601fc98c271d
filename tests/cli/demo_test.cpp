// --demo reaches its own loopback site directly, whatever proxy the settings or the environment
// name.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_test_support.h"
#include "scoped_environment.h"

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

}  // namespace
}  // namespace corvane::cli_testing
