// watch: products of the price history watched for a drop, checked against the sample site whose
// prices drift with a clock the test moves, and the drops shown by a notification service of the
// test's own on a private session bus.
#include <nlohmann/json.hpp>

#include <sqlite3.h>
#include <stdio.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <regex>

#include "app/history_store.h"
#include "cli_test_support.h"
#include "samplesite/page_generators.h"
#include "samplesite/sample_products.h"
#include "support/eventually.h"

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

  // corvane-cli itself, its hosts the sample site (or the one at `base`), with `args`, as a shell
  // word list.
  std::string CliLine(const std::string& args, std::string base = {}) const {
    if (base.empty()) base = site_->BaseUrl();
    return std::string(CORVANE_CLI_PATH) + " --config " + settings_ + " --taobao-base " + base +
           " --coupon-root " + base + " " + args;
  }
  // The watch list's entry of `id`, as `watch list` gives it.
  nlohmann::json Listed(const std::string& id) {
    const CliRun list = RunAgainstSite({"watch", "list", "--format", "json"});
    const auto json = nlohmann::json::parse(list.out);
    for (const auto& entry : json["watches"]) {
      if (entry["id"] == id) return entry;
    }
    ADD_FAILURE() << list.out;
    return {};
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

// The exit status of a shell command run by std::system; -1 when it did not exit.
int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
                                            "alert", "url", "lookup_failed"}));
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
// one drop when two checks run at once. A drop counts as told only when a service took it: a
// check without --notify, or with a service absent (not yet started at login), leaves it for the
// next check, and says so by its exit status.
TEST_F(WatchTest, DropsAreToldOnceAndOnlyWhenAServiceTookThem) {
  if (!HaveSessionBusTools()) GTEST_SKIP() << "dbus-run-session is not installed";
  ASSERT_EQ(RunAgainstSite({"search", "taobao", kKeyword}).code, 0);
  const std::string drifting = FirstWhere(true);
  ASSERT_EQ(RunAgainstSite({"watch", "add", drifting}).code, 0);
  Check();  // the price after coupon, from here on

  const std::string log = folder_ + "/notifications.jsonl";
  const std::string out = folder_ + "/out.txt";
  const auto under_receiver = [&](const std::string& command) {
    return ExitStatus(
        std::system(("dbus-run-session -- " + std::string(CORVANE_NOTIFICATION_RECEIVER) + " " +
                     log + " sh -c '" + command + "' > " + out + " 2>&1")
                        .c_str()));
  };
  // A check that tells nobody marks nothing: the next check with a service tells the drop.
  minute_ += 1;
  EXPECT_TRUE(Check()[drifting]["alert"]);
  ASSERT_EQ(under_receiver(CliLine("watch check --notify --format json")), 0) << ReadFile(out);
  std::vector<nlohmann::json> received = Received(log);
  ASSERT_EQ(received.size(), 1u) << ReadFile(out);
  const nlohmann::json& notice = received[0];
  EXPECT_EQ(notice["app"], "Corvane");
  const std::string summary = notice["summary"];
  const std::string body = notice["body"];
  EXPECT_NE(summary.find("降价："), std::string::npos) << summary;
  EXPECT_NE(body.find("到手价 ¥"), std::string::npos) << body;
  EXPECT_NE(body.find("降了 ¥"), std::string::npos) << body;
  // The notice's prices are its own words: two decimals each ("¥657.40", never "¥657.4").
  for (std::size_t at = body.find("¥"); at != std::string::npos; at = body.find("¥", at + 1)) {
    const std::string figure = body.substr(at + std::string("¥").size(), 16);
    EXPECT_TRUE(std::regex_search(figure, std::regex(R"(^\d+\.\d{2})"))) << body;
  }
  // The product page, as a link the service shows and as the default action.
  EXPECT_NE(body.find("<a href=\"" + site_->BaseUrl() + "/item?id=" + drifting), std::string::npos)
      << body;
  EXPECT_EQ(notice["actions"], (nlohmann::json{"default", "打开商品页"}));
  const auto json = nlohmann::json::parse(ReadFile(out).substr(ReadFile(out).find('{')));
  EXPECT_NE(summary.find(json["checked"][0]["name"].get<std::string>()), std::string::npos);
  // Told: no longer news.
  EXPECT_FALSE(Check()[drifting]["alert"]);

  // Two checks at once, one drop between them and the last: one notification.
  minute_ += 1;
  const std::string check = CliLine("watch check --notify > /dev/null");
  ASSERT_EQ(under_receiver(check + " & " + check + " & wait"), 0) << ReadFile(out);
  EXPECT_EQ(Received(log).size(), 2u) << ReadFile(out);

  // A bus without a notification service: the check runs, says it could not tell, and exits 3.
  minute_ += 1;
  const int code = std::system(
      ("dbus-run-session -- " + CliLine("watch check --notify --format json > " + out + " 2>&1"))
          .c_str());
  EXPECT_EQ(ExitStatus(code), 3) << ReadFile(out);
  EXPECT_NE(ReadFile(out).find("corvane-cli: could not tell 1 drop (the notification service did "
                               "not take"),
            std::string::npos)
      << ReadFile(out);
  EXPECT_NE(ReadFile(out).find("\"alert\":true"), std::string::npos) << ReadFile(out);
  // The service has started: the drop untold is told now.
  ASSERT_EQ(under_receiver(CliLine("watch check --notify")), 0) << ReadFile(out);
  ASSERT_EQ(Received(log).size(), 3u) << ReadFile(out);
  EXPECT_NE(Received(log)[2]["body"].get<std::string>().find("降了 ¥"), std::string::npos);

  // No session bus at all.
  minute_ += 1;
  testing::ScopedEnvironment no_bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/none");
  const CliRun run = RunAgainstSite({"watch", "check", "--notify", "--format", "json"});
  EXPECT_EQ(run.code, 3) << run.err;
  EXPECT_NE(run.err.find("corvane-cli: could not tell 1 drop (no session bus"), std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("\"alert\":true"), std::string::npos) << run.out;
  EXPECT_EQ(Received(log).size(), 3u);
}

// A drop compares like with like: the price a plain search saw had no coupon looked up, so the
// coupon the first check finds is no drop; a target met then is told without one.
TEST_F(WatchTest, ACouponFirstFoundIsNoDrop) {
  if (!HaveSessionBusTools()) GTEST_SKIP() << "dbus-run-session is not installed";
  ASSERT_EQ(RunAgainstSite({"search", "taobao", kKeyword}).code, 0);
  const std::string steady = FirstWhere(false);
  const std::string drifting = FirstWhere(true);
  ASSERT_EQ(RunAgainstSite({"watch", "add", steady, "--below", "100000"}).code, 0);
  ASSERT_EQ(RunAgainstSite({"watch", "add", drifting}).code, 0);
  const std::string log = folder_ + "/notifications.jsonl";
  const std::string out = folder_ + "/out.txt";
  ASSERT_EQ(ExitStatus(std::system(
                ("dbus-run-session -- " + std::string(CORVANE_NOTIFICATION_RECEIVER) + " " + log +
                 " " + CliLine("watch check --notify --format json") + " > " + out + " 2>&1")
                    .c_str())),
            0)
      << ReadFile(out);
  const auto checked = nlohmann::json::parse(ReadFile(out).substr(ReadFile(out).find('{')));
  for (const auto& entry : checked["checked"]) {
    SCOPED_TRACE(entry.dump());
    EXPECT_EQ(entry["previous"], PriceOf(entry["id"]));  // the search's price, before coupon
    EXPECT_LT(std::stod(entry["price"].get<std::string>()),
              std::stod(entry["previous"].get<std::string>()));
    EXPECT_EQ(entry["alert"], entry["id"] == steady);
  }
  const std::vector<nlohmann::json> received = Received(log);
  ASSERT_EQ(received.size(), 1u) << ReadFile(out);
  const std::string body = received[0]["body"];
  EXPECT_EQ(body.find("降了"), std::string::npos) << body;
  EXPECT_NE(body.find("不高于目标价 ¥100000"), std::string::npos) << body;
}

// A coupon look-up that fails settles nothing: the entry says so and the last price stays, so the
// next check sees no drop on a site whose prices never change.
TEST_F(WatchTest, AFailedLookUpKeepsTheLastPrice) {
  ASSERT_EQ(RunAgainstSite({"search", "taobao", kKeyword}).code, 0);
  const std::string steady = FirstWhere(false);
  ASSERT_EQ(RunAgainstSite({"watch", "add", steady}).code, 0);
  const std::string after_coupon = Check()[steady]["price"];
  site_->SetPathMisbehaviour("/", Misbehaviour::kServerError);  // the quick query
  auto checked = Check();
  EXPECT_TRUE(checked[steady]["lookup_failed"]) << checked[steady];
  EXPECT_TRUE(checked[steady]["price"].is_null()) << checked[steady];
  EXPECT_FALSE(checked[steady]["alert"]);
  EXPECT_EQ(Listed(steady)["last_price"], after_coupon);
  site_->ClearPathMisbehaviours();
  checked = Check();
  EXPECT_FALSE(checked[steady]["alert"]) << checked[steady];
  EXPECT_FALSE(checked[steady]["lookup_failed"]);
  EXPECT_EQ(checked[steady]["previous"], after_coupon);
}

// A check that cannot record what it saw (another program holds the history's write lock) still
// reports what it saw, says what it could not record, and exits 1; the drop stays news.
TEST_F(WatchTest, ACheckThatCannotRecordSaysSo) {
  ASSERT_EQ(RunAgainstSite({"search", "taobao", kKeyword}).code, 0);
  const std::string drifting = FirstWhere(true);
  ASSERT_EQ(RunAgainstSite({"watch", "add", drifting}).code, 0);
  Check();
  minute_ += 1;
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(HistoryPath({}).c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const CliRun locked = RunAgainstSite({"watch", "check", "--format", "json"});
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(locked.code, 1) << locked.err;
  EXPECT_NE(locked.err.find("could not record what this check saw"), std::string::npos)
      << locked.err;
  EXPECT_NE(locked.err.find("locked"), std::string::npos) << locked.err;
  const auto json = nlohmann::json::parse(locked.out);
  ASSERT_EQ(json["checked"].size(), 1u);
  EXPECT_TRUE(json["checked"][0]["alert"]) << locked.out;
  EXPECT_TRUE(Check()[drifting]["alert"]);
}

// Two checks at once, a slow one whose pages went out first and a fast one that settles first:
// the slow one's older price never replaces the newer.
TEST_F(WatchTest, AnOlderSightingNeverReplacesANewerOne) {
  ASSERT_EQ(RunAgainstSite({"search", "taobao", kKeyword}).code, 0);
  const std::string drifting = FirstWhere(true);
  ASSERT_EQ(RunAgainstSite({"watch", "add", drifting}).code, 0);
  Check();
  // The slow site answers at the present minute, but only once the fast check is done.
  std::promise<void> release;
  SampleSiteOptions slow_options;
  slow_options.clock = [held = release.get_future().share(), minute = minute_.load()] {
    held.wait();
    return std::chrono::system_clock::time_point(std::chrono::minutes(minute));
  };
  SampleSite slow(slow_options);
  ASSERT_TRUE(slow.Start());
  const std::string slow_out = folder_ + "/slow.txt";
  FILE* slow_check = ::popen(
      (CliLine("watch check --format json", slow.BaseUrl()) + " > " + slow_out + " 2>&1").c_str(),
      "r");
  ASSERT_NE(slow_check, nullptr);
  ASSERT_TRUE(testing_support::Eventually([&] { return !slow.RequestLog().empty(); }));
  minute_ += 2;
  const std::string newer = Check()[drifting]["price"];
  release.set_value();
  EXPECT_EQ(ExitStatus(::pclose(slow_check)), 0) << ReadFile(slow_out);
  EXPECT_EQ(Listed(drifting)["last_price"], newer) << ReadFile(slow_out);
}

}  // namespace
}  // namespace corvane::cli_testing
