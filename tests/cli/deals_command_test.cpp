// The deals command: the three sources searched at once, product search records looked up, the
// records of a product merged and ranked by price, in every format and when sources fail.
#include <algorithm>
#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/deal_output.h"
#include "cli_test_support.h"
#include "net/fetch.h"
#include "sources/decimal_difference.h"
#include "support/loopback_server.h"

namespace corvane::cli_testing {
namespace {

// Members in the order written.
using json = nlohmann::ordered_json;

constexpr const char* kSkirt = "\xe8\xa3\x99";  // 裙
const std::vector<std::string> kKeys = {"id",         "name",     "price",   "original_price",
                                        "coupon",     "source",   "seen_in", "original_url",
                                        "coupon_url", "image_url"};

std::size_t LogCount(const SampleSite& site, const std::string& prefix) {
  const auto log = site.RequestLog();
  return static_cast<std::size_t>(std::count_if(
      log.begin(), log.end(), [&](const std::string& seen) { return seen.starts_with(prefix); }));
}

// Every deal has the keys in order, a source it was seen in, prices lowest first and no id twice.
void ExpectWellFormedRanking(const json& deals) {
  std::set<std::string> ids;
  std::string previous;
  for (const json& deal : deals) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : deal.items()) keys.push_back(key);
    EXPECT_EQ(keys, kKeys);
    const auto& seen = deal["seen_in"];
    EXPECT_NE(std::find(seen.begin(), seen.end(), deal["source"]), seen.end()) << deal;
    if (deal["id"].is_string()) {
      EXPECT_TRUE(ids.insert(deal["id"]).second) << deal;
    }
    const std::string price = deal["price"];
    ASSERT_FALSE(price.empty()) << deal;  // every sample product has a price
    if (!previous.empty()) {
      EXPECT_NE(CompareDecimal(previous, price), std::strong_ordering::greater) << deal;
    }
    previous = price;
  }
}

TEST_F(CliTest, DealsSearchesEverySourceLooksUpCouponsAndRanksMergedProducts) {
  CliRun run = RunAgainstSite({"deals", kSkirt, "--pages", "2", "--format", "json"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* request :
       {"/search?q=%E8%A3%99&sort=default&s=0", "/search?q=%E8%A3%99&sort=default&s=44",
        "/dtk/?r=l&kw=%E8%A3%99&cid=0&s=t&page=1", "/dtk/?r=l&kw=%E8%A3%99&cid=0&s=t&page=2",
        "/?m=search&a=index&k=%E8%A3%99&p=1", "/?m=search&a=index&k=%E8%A3%99&p=2"}) {
    EXPECT_EQ(LogCount(*site_, request), 1u) << request;
  }
  EXPECT_EQ(LogCount(*site_, "/search?"), 2u);
  // A quick query for each product search record: 42 a page.
  EXPECT_EQ(LogCount(*site_, "/?m=q&a=index&k="), 84u);

  const json deals = json::parse(run.out)["deals"];
  ASSERT_GT(deals.size(), 40u);
  ExpectWellFormedRanking(deals);
  std::size_t merged = 0;
  std::size_t looked_up = 0;
  for (const json& deal : deals) {
    if (deal["seen_in"].size() > 1) ++merged;
    if (deal["source"] == "taobao" && !deal["coupon_url"].get<std::string>().empty()) {
      ++looked_up;
      EXPECT_EQ(CompareDecimal(deal["price"].get<std::string>(),
                               deal["original_price"].get<std::string>()),
                std::strong_ordering::less)
          << deal;
    }
  }
  EXPECT_GT(merged, 5u) << "the sample site's sources list the same products";
  EXPECT_GT(looked_up, 5u);
}

TEST_F(CliTest, DealsWritesTheSameRowsInEveryFormat) {
  const CliRun json_run = RunAgainstSite({"deals", kSkirt, "--format", "json"});
  ASSERT_EQ(json_run.code, 0) << json_run.err;
  const std::size_t count = json::parse(json_run.out)["deals"].size();
  const struct {
    std::string format;
    std::string header;
    std::string line_end;
  } cases[] = {
      {"tsv",
       "id\tname\tprice\toriginal_price\tcoupon\tsource\tseen_in\toriginal_url\tcoupon_url\t"
       "image_url",
       "\n"},
      {"csv",
       "id,name,price,original_price,coupon,source,seen_in,original_url,coupon_url,image_url",
       "\r\n"},
      {"table", "商品编号", "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const CliRun run = RunAgainstSite({"deals", kSkirt, "--format", c.format});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(c.header + (c.format == "table" ? " " : c.line_end)))
        << run.out.substr(0, 200);
    std::size_t lines = 0;
    for (std::size_t at = run.out.find(c.line_end); at != std::string::npos;
         at = run.out.find(c.line_end, at + c.line_end.size())) {
      ++lines;
    }
    EXPECT_EQ(lines, count + 1);
  }
}

// A product without an id writes null in json and an empty field elsewhere; the sources it was
// seen in are a list in json and one field elsewhere.
TEST(DealOutputTest, AProductWithoutAnIdHasANullIdAndSeenInIsAList) {
  Deal deal;
  deal.record[Field::kName] = "a,b";
  deal.price = "9.9";
  deal.source = SourceId::kListing;
  deal.seen_in = {SourceId::kListing, SourceId::kKeyword};
  std::ostringstream json_out;
  WriteDeals(json_out, {deal}, OutputFormat::kJson);
  const json doc = json::parse(json_out.str());
  EXPECT_TRUE(doc["deals"][0]["id"].is_null());
  EXPECT_EQ(doc["deals"][0]["seen_in"], json::array({"listing", "keyword"}));
  EXPECT_EQ(doc["deals"][0]["price"], "9.9");
  std::ostringstream csv;
  WriteDeals(csv, {deal}, OutputFormat::kCsv);
  EXPECT_NE(csv.str().find("\r\n,\"a,b\",9.9,,,listing,\"listing,keyword\",,,\r\n"),
            std::string::npos)
      << csv.str();
  std::ostringstream none;
  WriteDeals(none, {}, OutputFormat::kJson);
  EXPECT_EQ(none.str(), "{\"deals\":[]}\n");
}

TEST_F(CliTest, DealsNamesASourceThatFailsAndRanksTheOthers) {
  const struct {
    std::string path;
    std::string source;
    bool lookups_fail;  // the keyword search and the quick query share the path "/"
  } cases[] = {
      {"/search", "taobao", false},
      {"/dtk/", "listing", false},
      {"/", "keyword", true},
  };
  // A page that asks for a login or a check is no source that found nothing: it failed.
  const struct {
    Misbehaviour misbehaviour;
    std::string said;  // what follows the source's name, up to the address
    std::string path;  // the address's path: "" for the page asked for
  } failures[] = {
      {Misbehaviour::kServerError, "the site answered 500 for ", ""},
      {Misbehaviour::kAsksLogin, "the site asks for a login (it led to ",
       "/member/login.jhtml?redirectURL="},
      {Misbehaviour::kAsksCheck, "the site asks for a check in the browser (it led to ", ""},
  };
  for (const auto& failure : failures) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.source + " " + failure.said);
      site_->ClearPathMisbehaviours();
      site_->SetPathMisbehaviour(c.path, failure.misbehaviour);
      const CliRun run = RunAgainstSite({"deals", kSkirt, "--format", "json"});
      ASSERT_EQ(run.code, 0) << run.err;
      EXPECT_NE(run.err.find("corvane-cli: " + c.source + ": " + failure.said + site_->BaseUrl() +
                             (failure.path.empty() ? c.path : failure.path)),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find("coupon look-up failed") != std::string::npos, c.lookups_fail)
          << run.err;
      const json deals = json::parse(run.out)["deals"];
      ASSERT_GT(deals.size(), 10u);
      ExpectWellFormedRanking(deals);
      for (const json& deal : deals) {
        const auto& seen = deal["seen_in"];
        EXPECT_EQ(std::find(seen.begin(), seen.end(), c.source), seen.end()) << deal;
      }
    }
  }
}

TEST_F(CliTest, DealsExitsWithOneWhenEverySourceFails) {
  const std::string closed = ClosedPortAddress();
  const CliRun refused =
      RunWithSettings({"--taobao-base", closed, "--coupon-root", closed, "deals", kSkirt});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.out.empty()) << refused.out;
  for (const char* source : {"taobao", "listing", "keyword"}) {
    EXPECT_NE(refused.err.find("corvane-cli: " + std::string(source) + ": cannot fetch " + closed),
              std::string::npos)
        << refused.err;
  }
  EXPECT_NE(refused.err.find("every source failed"), std::string::npos) << refused.err;

  site_->SetMisbehaviour(Misbehaviour::kNotFound);
  const CliRun not_found = RunAgainstSite({"deals", kSkirt, "--pages", "2", "--format", "json"});
  EXPECT_EQ(not_found.code, 1);
  EXPECT_TRUE(not_found.out.empty()) << not_found.out;
  EXPECT_NE(not_found.err.find("listing: the site answered 404"), std::string::npos);
  EXPECT_EQ(LogCount(*site_, "/?m=q&"), 0u);  // no product search record to look up
}

// A site of our own for the look-ups: product search pages of `per_page` products, each of id
// "PAGE0NN" (so that a deal tells which page it came from), named "itemID", at 9.99 on odd ids and
// 20 on even ones; coupon pages without products; and a quick query that answers as `quick` says
// for the name it is asked for, counting the questions.
class LookUpSite {
 public:
  using Quick = std::function<std::string(const std::string& name)>;
  LookUpSite(int per_page, Quick quick)
      : server_([this, per_page, quick](httplib::Server& server) {
          server.Get("/search", [per_page](const httplib::Request& req, httplib::Response& res) {
            const int page = std::stoi(req.get_param_value("s")) / 44 + 1;
            std::string items;
            for (int i = 0; i < per_page; ++i) {
              const int id = page * 1000 + i;
              items += R"({"raw_title":"item)" + std::to_string(id) +
                       R"(","pic_url":"//p","detail_url":"//item.test/item.htm?id=)" +
                       std::to_string(id) + R"(","view_price":")" + Price(id) +
                       R"(","view_fee":"0","item_loc":"x","view_sales":"5"},)";
            }
            res.set_content("<script>g_page_config = {" + items + "};</script>",
                            "text/html; charset=utf-8");
          });
          server.Get("/dtk/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html></html>", "text/html; charset=utf-8");
          });
          server.Get("/", [this, quick](const httplib::Request& req, httplib::Response& res) {
            std::string body = "<html></html>";
            if (req.get_param_value("m") == "q") {
              ++questions_;
              body = quick(req.get_param_value("k"));
            }
            res.set_content(body, "text/html; charset=utf-8");
          });
        }) {}

  static std::string Price(int id) { return id % 2 == 1 ? "9.99" : "20"; }
  // One quick query result.
  static std::string Answer(const std::string& link, const std::string& title,
                            const std::string& struck, const std::string& after) {
    return "<div></div><dl class=\"q-ret-meta\"><dt><a href=\"" + link + "\" title=\"" + title +
           "\" target=\"_blank\">" + title + "</a></dt><dd class=\"q-meta-1\"><del>￥" + struck +
           "</del></dd><dd class=\"q-meta-2\">券后价 <strong>￥      " + after +
           "</strong></dd></dl>";
  }

  std::string Url() const { return server_.Url(""); }
  int questions() const { return questions_; }

 private:
  std::atomic<int> questions_{0};
  testing::LoopbackServer server_;
};

// The quick query finds products by name, so its answer may be another product's: a coupon of
// another id never prices a product.
TEST_F(CliTest, DealsGiveACouponOnlyToTheProductItBelongsTo) {
  LookUpSite site(2, [](const std::string&) {
    return LookUpSite::Answer("/quan/jump/id/99999.html", "item99999", "0.02", "0.01");
  });
  const CliRun run = RunWithSettings({"--taobao-base", site.Url(), "--coupon-root", site.Url(),
                                      "deals", "item", "--format", "json"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(site.questions(), 2);
  const json deals = json::parse(run.out)["deals"];
  ASSERT_EQ(deals.size(), 2u) << deals;
  for (const json& deal : deals) {
    EXPECT_EQ(deal["price"], deal["original_price"]) << deal;
    EXPECT_EQ(deal["coupon"], "无券") << deal;
    EXPECT_EQ(deal["coupon_url"], "") << deal;
  }
  EXPECT_EQ(deals[0]["price"], "9.99");
  EXPECT_EQ(deals[1]["price"], "20");
}

// Three pages of 250 products (200 kept a page) would be 600 look-ups: a run sends a bounded
// number, the products of the first pages first, and says so; the others rank by their original
// price.
TEST_F(CliTest, DealsBoundTheirLookUpsAndSaySo) {
  LookUpSite site(250, [](const std::string& name) {
    const std::string id = name.substr(4);
    return LookUpSite::Answer("/quan/jump/id/" + id + ".html", name,
                              LookUpSite::Price(std::stoi(id)), "5");
  });
  const CliRun run = RunWithSettings({"--taobao-base", site.Url(), "--coupon-root", site.Url(),
                                      "deals", "item", "--pages", "3", "--format", "json"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(site.questions(), 400);
  EXPECT_NE(run.err.find("200 product search records were not looked up (a run sends at most "
                         "400 coupon look-ups); they rank by their original price"),
            std::string::npos)
      << run.err;
  const json deals = json::parse(run.out)["deals"];
  ASSERT_EQ(deals.size(), 600u);
  ExpectWellFormedRanking(deals);
  for (const json& deal : deals) {
    const bool third_page = deal["id"].get<std::string>().starts_with("3");
    EXPECT_EQ(deal["price"] == "5", !third_page) << deal;
  }
}

TEST_F(CliTest, DealsUsageErrorsExitWithTwoAndSendNothing) {
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"deals", kSkirt, "--pages", "0"}, "--pages must be a whole number from 1 to 50"},
      {{"deals", kSkirt, "--pages", "51"}, "--pages must be a whole number from 1 to 50"},
      {{"deals", kSkirt, "--pages", "two"}, "--pages must be a whole number"},
      {{"deals", kSkirt, "--page", "2"}, "--page does not apply to deals"},
      {{"deals", kSkirt, "--sort", "t"}, "--sort does not apply to deals"},
      {{"deals", kSkirt, "--format", "xml"}, "--format must be"},
      {{"deals", ""}, "KEYWORD must not be empty"},
      {{"deals"}, "too few arguments"},
      {{"deals", kSkirt, "more"}, "too many arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const CliRun run = RunAgainstSite(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // The coupon sites are needed: without their root the command says how to set it.
  const CliRun no_root = RunWithSettings({"--taobao-base", site_->BaseUrl(), "deals", kSkirt});
  EXPECT_EQ(no_root.code, 2);
  EXPECT_NE(no_root.err.find("coupon site root is not configured"), std::string::npos);
  EXPECT_TRUE(site_->RequestLog().empty());
}

}  // namespace
}  // namespace corvane::cli_testing
