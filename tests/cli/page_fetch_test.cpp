// The coupon look-ups of a command-line run against a coupon site that refuses them (429): they
// slow down and stop rather than ask again and again, and the run says how many were not done.
#include <atomic>
#include <string>

#include "cli_test_support.h"
#include "support/loopback_server.h"

namespace corvane::cli_testing {
namespace {

TEST_F(CliTest, LookUpsThatTheSiteRefusesSlowDownAndStop) {
  constexpr int kProducts = 44;
  std::atomic<int> questions = 0;
  testing::LoopbackServer site([&](httplib::Server& server) {
    server.Get("/search", [](const httplib::Request&, httplib::Response& res) {
      std::string items;
      for (int id = 1; id <= kProducts; ++id) {
        items += R"({"raw_title":"item)" + std::to_string(id) +
                 R"(","pic_url":"//p","detail_url":"//item.test/item.htm?id=)" +
                 std::to_string(id) +
                 R"(","view_price":"9.99","view_fee":"0","item_loc":"x","view_sales":"5"},)";
      }
      res.set_content("<script>g_page_config = {" + items + "};</script>",
                      "text/html; charset=utf-8");
    });
    server.Get("/dtk/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html></html>", "text/html; charset=utf-8");
    });
    server.Get("/", [&](const httplib::Request& req, httplib::Response& res) {
      if (req.get_param_value("m") == "q") {
        ++questions;
        res.status = 429;
      }
      res.set_content("<html></html>", "text/html; charset=utf-8");
    });
  });
  const CliRun run = RunWithSettings({"--taobao-base", site.Url(""), "--coupon-root", site.Url(""),
                                      "deals", "item", "--format", "json"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Six at once, then three, then one: the third refusal stops the batch.
  EXPECT_EQ(questions, 6);
  EXPECT_NE(
      run.err.find("the coupon look-up failed for " + std::to_string(kProducts) + " of " +
                   std::to_string(kProducts) + " product search records (the site answered 429"),
      std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace corvane::cli_testing
