// watch: products of the price history watched for a drop, checked against the sample site whose
// prices drift with a clock the test moves, and the drops shown by a notification service of the
// test's own on a private session bus.
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>

#include "app/history_store.h"
#include "cli_test_support.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"

namespace corvane::cli_testing {
namespace {

constexpr const char* kKeyword = "茶";

class WatchTest : public CliTest {
 protected:
  void SetUp() override {
    site_options_.clock = [this] {
      return std::chrono::system_clock::time_point(std::chrono::minutes(minute_.load()));
    };
    CliTest::SetUp();
  }

  // The products of the first page of the product search at the site's present step, as
  // `search taobao` shows them.
  std::vector<SampleProduct> FirstPage() const {
    return SamplePageProducts(kKeyword, SampleSource::kProductSearch, "sale-desc", 1,
                              kProductSearchPageSize - kProductSearchPromoted, 5, minute_.load());
  }
  // The first product of the first page that drifts (or, with `drifts` false, that does not).
  std::string FirstWhere(bool drifts) const {
    for (const SampleProduct& p : FirstPage()) {
      if (SampleDrifts(p.id) == drifts) return std::to_string(p.id);
    }
    ADD_FAILURE() << "no such product";
    return {};
  }
  // The catalog price of product `id` as the search writes it.
  std::string PriceOf(const std::string& id) const {
    for (const SampleProduct& p : FirstPage()) {
      if (std::to_string(p.id) == id) return FormatCents(p.price_cents, false);
    }
    return {};
  }

  // watch check --format json: its entries by id.
  std::map<std::string, nlohmann::ordered_json> Check(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"watch", "check", "--format", "json"};
    args.insert(args.end(), more.begin(), more.end());
    last_ = RunAgainstSite(args);
    EXPECT_EQ(last_.code, 0) << last_.err;
    std::map<std::string, nlohmann::ordered_json> by_id;
    const auto json = nlohmann::ordered_json::parse(last_.out, nullptr, false);
    if (json.is_discarded() || !json.contains("checked")) {
      ADD_FAILURE() << last_.out;
      return by_id;
    }
    for (const auto& entry : json["checked"]) by_id[entry["id"]] = entry;
    return by_id;
  }

  // corvane-cli itself, its hosts the sample site, with `args`, as a shell word list.
  std::string CliLine(const std::string& args) const {
    const std::string base = site_->BaseUrl();
    return std::string(CORVANE_CLI_PATH) + " --config " + settings_ + " --taobao-base " + base +
           " --coupon-root " + base + " " + args;
  }

  std::atomic<std::int64_t> minute_ = 100;
  CliRun last_;
};

// The notifications the test's own service received, one JSON object each.
std::vector<nlohmann::json> Received(const std::string& log) {
  std::vector<nlohmann::json> received;
  std::istringstream lines(ReadFile(log));
  for (std::string line; std::getline(lines, line);)
    received.push_back(nlohmann::json::parse(line));
  return received;
}

bool HaveSessionBusTools() {
  return std::system("command -v dbus-run-session > /dev/null 2>&1") == 0;
}

TEST_F(WatchTest, AddListAndRemove) {
  ASSERT_EQ(RunAgainstSite({"search", "taobao", kKeyword}).code, 0);
  const std::string id = FirstWhere(false);

  const CliRun added = RunAgainstSite({"watch", "add", id, "--below", "99.5"});
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_NE(added.out.find("watching " + id), std::string::npos) << added.out;
  const CliRun list = RunAgainstSite({"watch", "list", "--format", "json"});
  ASSERT_EQ(list.code, 0) << list.err;
  const auto json = nlohmann::json::parse(list.out);
  ASSERT_EQ(json["watches"].size(), 1u);
  const auto& entry = json["watches"][0];
  EXPECT_EQ(entry["id"], id);
  EXPECT_EQ(entry["source"], "taobao");
  EXPECT_EQ(entry["keyword"], kKeyword);
  EXPECT_EQ(entry["sort"], "sale-desc");
  EXPECT_EQ(entry["target"], "99.5");
  EXPECT_EQ(entry["last_price"], PriceOf(id));
  EXPECT_TRUE(entry["last_checked_at"].is_null());

  const CliRun removed = RunAgainstSite({"watch", "remove", id});
  EXPECT_EQ(removed.code, 0) << removed.err;
  const CliRun table = RunAgainstSite({"watch", "list"});
  EXPECT_NE(table.out.find("nothing is watched"), std::string::npos) << table.out;

  struct Refused {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  const Refused refused[] = {
      {{"watch", "remove", id}, 1, "is not watched"},
      {{"watch", "add", "424242"}, 1, "not in the price history"},
      {{"watch", "add", id, "--below", "cheap"}, 2, "--below must be a price"},
      {{"watch", "add"}, 2, "takes the product's ID"},
      {{"watch", "list", "--notify"}, 2, "--notify applies to watch check only"},
      {{"watch", "watch"}, 2, "watch takes add, list, remove or check"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.args[1]);
    const CliRun run = RunAgainstSite(r.args);
    EXPECT_EQ(run.code, r.code) << run.err;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
  }
}

// A drop, no drop, a target met and a product gone, over checks while the site's clock moves; what
// the check sees goes to the history.
TEST_F(WatchTest, CheckReportsDropsTargetsAndProductsGone) {
  ASSERT_EQ(RunAgainstSite({"search", "taobao", kKeyword}).code, 0);
  const std::string drifting = FirstWhere(true);
  const std::string steady = FirstWhere(false);
  // A product the history knows that the site no longer lists.
  const HistoryOutcome gone =
      AppendToHistory(HistoryPath({}), {"taobao", kKeyword, "sale-desc", 1}, {[] {
                        ProductRecord record;
                        record[Field::kName] = "已下架的茶";
                        record[Field::kOriginalPrice] = "10.00";
                        record[Field::kOriginalUrl] = "https://s.example/item?id=999999999999";
                        return record;
                      }()},
                      std::chrono::system_clock::now());
  ASSERT_TRUE(gone.written) << gone.message;
  for (const std::vector<std::string>& add :
       {std::vector<std::string>{drifting}, {steady, "--below", "100000"}, {"999999999999"}}) {
    std::vector<std::string> args = {"watch", "add"};
    args.insert(args.end(), add.begin(), add.end());
    ASSERT_EQ(RunAgainstSite(args).code, 0) << add.front();
  }

  // The first check sees the prices after coupon; the second, at the same step, sees no drop.
  Check();
  auto checked = Check();
  ASSERT_EQ(checked.size(), 3u) << last_.out;
  const nlohmann::ordered_json& first = checked[drifting];
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "price", "previous", "target", "seen",
                                            "alert", "url"}));
  EXPECT_EQ(first["price"], first["previous"]);
  EXPECT_FALSE(first["alert"]);
  EXPECT_TRUE(first["target"].is_null());
  EXPECT_NE(first["url"].get<std::string>().find("id=" + drifting), std::string::npos);
  EXPECT_TRUE(checked[steady]["alert"]);  // at or below its target at every check
  EXPECT_EQ(checked[steady]["target"], "100000");
  EXPECT_FALSE(checked["999999999999"]["seen"]);
  EXPECT_FALSE(checked["999999999999"]["alert"]);
  EXPECT_TRUE(checked["999999999999"]["price"].is_null());
  EXPECT_EQ(checked["999999999999"]["previous"], "10.00");

  minute_ += 2;
  checked = Check();
  EXPECT_TRUE(checked[drifting]["alert"]) << checked[drifting];
  EXPECT_LT(std::stod(checked[drifting]["price"].get<std::string>()),
            std::stod(checked[drifting]["previous"].get<std::string>()));
  EXPECT_TRUE(checked[steady]["alert"]);
  EXPECT_EQ(checked[steady]["price"], checked[steady]["previous"]);
  EXPECT_FALSE(checked["999999999999"]["alert"]);

  // The pages seen are in the history: the drifting product at its new price among them.
  const CliRun history = RunAgainstSite({"history", drifting, "--format", "json"});
  const auto products = nlohmann::json::parse(history.out)["products"];
  ASSERT_EQ(products.size(), 1u) << history.out;
  EXPECT_GE(products[0]["seen"].get<int>(), 4);

  // A check whose every search fails ends with 1; the watch list is kept.
  const CliRun failed = RunWithSettings(
      {"--taobao-base", ClosedPortAddress(), "--coupon-root", site_->BaseUrl(), "watch", "check"});
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("every search failed"), std::string::npos) << failed.err;
}

TEST_F(WatchTest, ACheckWithNothingWatchedSendsNoRequest) {
  site_->ClearRequestLog();
  const CliRun run = RunAgainstSite({"watch", "check", "--notify", "--format", "json"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "{\"checked\":[]}\n");
  EXPECT_TRUE(site_->RequestLog().empty());
}

// Drops reach the notification service on the session bus: one notification a drop, never two for
// one drop when two checks run at once; without a service or a bus, a line on standard error.
TEST_F(WatchTest, DropsAreNotifiedOnceOnTheSessionBus) {
  if (!HaveSessionBusTools()) GTEST_SKIP() << "dbus-run-session is not installed";
  ASSERT_EQ(RunAgainstSite({"search", "taobao", kKeyword}).code, 0);
  const std::string drifting = FirstWhere(true);
  ASSERT_EQ(RunAgainstSite({"watch", "add", drifting}).code, 0);
  Check();  // the price after coupon, from here on

  const std::string log = folder_ + "/notifications.jsonl";
  const std::string out = folder_ + "/out.txt";
  const auto under_receiver = [&](const std::string& command) {
    return "dbus-run-session -- " + std::string(CORVANE_NOTIFICATION_RECEIVER) + " " + log +
           " sh -c '" + command + "' > " + out + " 2>&1";
  };
  minute_ += 1;
  ASSERT_EQ(std::system(under_receiver(CliLine("watch check --notify --format json")).c_str()), 0)
      << ReadFile(out);
  std::vector<nlohmann::json> received = Received(log);
  ASSERT_EQ(received.size(), 1u) << ReadFile(out);
  const nlohmann::json& notice = received[0];
  EXPECT_EQ(notice["app"], "Corvane");
  const std::string summary = notice["summary"];
  const std::string body = notice["body"];
  EXPECT_NE(summary.find("降价："), std::string::npos) << summary;
  EXPECT_NE(body.find("到手价 ¥"), std::string::npos) << body;
  EXPECT_NE(body.find("降了 ¥"), std::string::npos) << body;
  // The product page, as a link the service shows and as the default action.
  EXPECT_NE(body.find("<a href=\"" + site_->BaseUrl() + "/item?id=" + drifting), std::string::npos)
      << body;
  EXPECT_EQ(notice["actions"], (nlohmann::json{"default", "打开商品页"}));
  const auto json = nlohmann::json::parse(ReadFile(out).substr(ReadFile(out).find('{')));
  EXPECT_NE(summary.find(json["checked"][0]["name"].get<std::string>()), std::string::npos);

  // Two checks at once, one drop between them and the last: one notification.
  minute_ += 1;
  const std::string check = CliLine("watch check --notify > /dev/null");
  ASSERT_EQ(std::system(under_receiver(check + " & " + check + " & wait").c_str()), 0)
      << ReadFile(out);
  EXPECT_EQ(Received(log).size(), 2u) << ReadFile(out);

  // A bus without a notification service: the check runs, a line on standard error says so.
  minute_ += 1;
  const int code = std::system(
      ("dbus-run-session -- " + CliLine("watch check --notify --format json > " + out + " 2>&1"))
          .c_str());
  EXPECT_EQ(code, 0) << ReadFile(out);
  EXPECT_NE(ReadFile(out).find("corvane-cli: note: the notification service did not take"),
            std::string::npos)
      << ReadFile(out);
  EXPECT_NE(ReadFile(out).find("\"alert\":true"), std::string::npos) << ReadFile(out);

  // No session bus at all.
  minute_ += 1;
  testing::ScopedEnvironment no_bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/none");
  const CliRun run = RunAgainstSite({"watch", "check", "--notify", "--format", "json"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("corvane-cli: note: no session bus"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("\"alert\":true"), std::string::npos) << run.out;
  EXPECT_EQ(Received(log).size(), 2u);
}

}  // namespace
}  // namespace corvane::cli_testing
