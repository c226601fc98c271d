// The price history from the command line: search adds to it, history reads it back.
#include <nlohmann/json.hpp>

#include "app/history_store.h"
#include "cli/price_line.h"
#include "cli_test_support.h"

namespace corvane::cli_testing {
namespace {

// A history of ours that is damaged: SQLite's header, then nothing SQLite can read.
const std::string kDamaged = std::string("SQLite format 3") + '\0' + std::string(4080, 'x');

class HistoryCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    history_ = folder_ + "/history/h.sqlite3";
    UseHistory(history_);
  }
  void UseHistory(const std::string& path, bool enabled = true) {
    WriteFile(settings_, "[history]\nenabled = " + std::string(enabled ? "true" : "false") +
                             "\npath = " + path + "\n");
  }
  nlohmann::json HistoryJson(const std::string& text) {
    CliRun run = RunWithSettings({"history", text, "--format", "json"});
    EXPECT_EQ(run.code, 0) << run.err;
    return nlohmann::json::parse(run.out);
  }

  std::string history_;
};

const std::vector<std::string> kSearch = {"search", "taobao", "手机", "--format", "tsv"};

std::size_t Lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// The search's output is the same with the history on, off or failing; a failure is one warning
// line and the exit code stays that of the search.
TEST_F(HistoryCliTest, SearchOutputStaysWholeWhateverTheHistoryDoes) {
  UseHistory(history_, false);
  const CliRun plain = RunAgainstSite(kSearch);
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_FALSE(std::filesystem::exists(history_));
  const std::size_t records = Lines(plain.out) - 1;
  ASSERT_GT(records, 0u);

  UseHistory(history_);
  const CliRun written = RunAgainstSite(kSearch);
  EXPECT_EQ(written.code, 0);
  EXPECT_EQ(written.out, plain.out);
  EXPECT_EQ(written.err, "");
  const nlohmann::json products = HistoryJson("")["products"];
  EXPECT_EQ(products.size(), records);
  EXPECT_EQ(products[0]["source"], "taobao");
  EXPECT_EQ(products[0]["seen"], 1);

  std::ofstream(folder_ + "/plain") << "x";
  const std::vector<std::string> unwritable = {
      folder_ + "/plain/h.sqlite3",  // the folder is a file
      history_,                      // a damaged file: moved aside, the write goes on
  };
  WriteFile(history_, kDamaged);
  for (const std::string& path : unwritable) {
    SCOPED_TRACE(path);
    UseHistory(path);
    const CliRun run = RunAgainstSite(kSearch);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_TRUE(run.err.starts_with("corvane-cli: warning: ")) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
  }
  EXPECT_EQ(HistoryJson("")["products"].size(), records);  // the new file holds the last search
}

TEST_F(HistoryCliTest, HistoryListsTheProductsInEveryFormat) {
  ASSERT_EQ(RunAgainstSite(kSearch).code, 0);
  ASSERT_EQ(RunAgainstSite(kSearch).code, 0);
  const nlohmann::json all = HistoryJson("")["products"];
  ASSERT_FALSE(all.empty());
  const std::string id = all[0]["id"];
  const std::string name = all[0]["name"];
  ASSERT_FALSE(id.empty());

  const nlohmann::json one = HistoryJson(id)["products"];
  ASSERT_EQ(one.size(), 1u);
  const nlohmann::json& product = one[0];
  for (const char* key : {"id", "name", "source", "seen", "first_seen", "last_seen", "lowest",
                          "highest", "latest", "prices"}) {
    EXPECT_TRUE(product.contains(key)) << key;
  }
  EXPECT_EQ(product["seen"], 2);
  ASSERT_EQ(product["prices"].size(), 2u);
  EXPECT_LE(product["prices"][0]["time"].get<std::string>(),
            product["prices"][1]["time"].get<std::string>());
  EXPECT_EQ(product["lowest"], product["prices"][0]["price"]);
  EXPECT_EQ(HistoryJson(name)["products"].size(), 1u);

  const std::string header =
      "id\tname\tsource\tseen\tfirst_seen\tlast_seen\tlowest\thighest\tlatest";
  const CliRun tsv = RunWithSettings({"history", id, "--format", "tsv"});
  EXPECT_EQ(tsv.code, 0);
  EXPECT_TRUE(tsv.out.starts_with(header + "\n" + id + "\t" + name + "\ttaobao\t2\t")) << tsv.out;
  const CliRun csv = RunWithSettings({"history", id, "--format", "csv"});
  EXPECT_TRUE(csv.out.starts_with(
      "id,name,source,seen,first_seen,last_seen,lowest,highest,latest\r\n" + id + ","))
      << csv.out;
  const CliRun table = RunWithSettings({"history", id});
  EXPECT_TRUE(table.out.starts_with("商品编号 ")) << table.out;
  EXPECT_NE(table.out.find(name), std::string::npos);
  EXPECT_EQ(Lines(table.out), 2u);

  const nlohmann::json nothing = HistoryJson("no such product");
  EXPECT_EQ(nothing, nlohmann::json::parse(R"({"products":[]})"));
  // A table of nothing says so rather than showing a header alone.
  const CliRun none = RunWithSettings({"history", "no such product"});
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, "no product in the price history matches \"no such product\"\n");
}

TEST_F(HistoryCliTest, HistoryOptionsAreChecked) {
  for (const std::string days : {"0", "x", "-1", "99999999"}) {
    const CliRun run = RunWithSettings({"history", "cup", "--days", days});
    EXPECT_EQ(run.code, 2) << days;
    EXPECT_NE(run.err.find("--days"), std::string::npos) << run.err;
  }
  const CliRun fresh = RunWithSettings({"history", "cup", "--days", "3"});
  EXPECT_EQ(fresh.code, 0) << fresh.err;  // no history yet: nothing to list
  EXPECT_FALSE(std::filesystem::exists(history_));
}

// Several corvane-cli processes searching at once all get their rows in.
TEST_F(HistoryCliTest, SearchesRunningAtOnceAllReachTheHistory) {
  constexpr int kRuns = 4;
  const std::string base = site_->BaseUrl();
  std::string script;
  for (int i = 0; i < kRuns; ++i) {
    script += std::string(CORVANE_CLI_PATH) + " --config " + settings_ + " --taobao-base " + base +
              " search taobao x --format json > " + folder_ + "/out" + std::to_string(i) +
              " 2>&1 &\n";
  }
  script += "wait\n";
  ASSERT_EQ(std::system(script.c_str()), 0);
  std::size_t records = 0;
  for (int i = 0; i < kRuns; ++i) {
    const std::string out = ReadFile(folder_ + "/out" + std::to_string(i));
    records += nlohmann::json::parse(out)["count"].get<std::size_t>();  // no warning either
  }
  std::size_t seen = 0;
  const nlohmann::json history = HistoryJson("");
  for (const auto& product : history["products"]) seen += product["seen"].get<std::size_t>();
  EXPECT_EQ(seen, records);
  EXPECT_GT(records, 0u);
}

// Many corvane-cli searches at once on a damaged history: only that file is moved aside, one
// run tells so, and every other run's records are in the live history without a word.
TEST_F(HistoryCliTest, SearchesMeetingADamagedHistoryAtOnceLoseNoRecord) {
  constexpr int kRuns = 16;
  constexpr int kRounds = 3;
  const std::string base = site_->BaseUrl();
  const std::string damaged = kDamaged;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(folder_ + "/history");
    std::filesystem::create_directories(folder_ + "/history");
    WriteFile(history_, damaged);
    std::string script;
    for (int i = 0; i < kRuns; ++i) {
      const std::string out = folder_ + "/out" + std::to_string(i);
      script += std::string(CORVANE_CLI_PATH) + " --config " + settings_ + " --taobao-base " +
                base + " search taobao x --format json > " + out + " 2> " + out + ".err &\n";
    }
    script += "wait\n";
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/history")) {
      const std::string name = entry.path().string();
      if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        kept.push_back(name);
      }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), damaged);
    std::size_t records = 0;
    int told = 0;
    for (int i = 0; i < kRuns; ++i) {
      const std::string err = ReadFile(folder_ + "/out" + std::to_string(i) + ".err");
      if (!err.empty()) {
        ++told;
        EXPECT_NE(err.find("kept as " + kept[0]), std::string::npos) << err;
      }
      records += nlohmann::json::parse(ReadFile(folder_ + "/out" + std::to_string(i)))["count"]
                     .get<std::size_t>();
    }
    EXPECT_EQ(told, 1);
    std::size_t seen = 0;
    const nlohmann::json all = HistoryJson("");
    for (const auto& product : all["products"]) seen += product["seen"].get<std::size_t>();
    EXPECT_EQ(seen, records);
  }
}

// A damaged file makes history say it cannot read it, in one line, and leave it where it is (a
// reader never moves a file aside); the next search keeps it aside and starts a new one.
TEST_F(HistoryCliTest, HistoryTellsADamagedFileAndLeavesItToTheNextSearch) {
  ASSERT_EQ(RunAgainstSite(kSearch).code, 0);
  ASSERT_TRUE(std::filesystem::exists(history_));
  WriteFile(history_, kDamaged);
  const CliRun damaged = RunWithSettings({"history", "", "--format", "json"});
  EXPECT_EQ(damaged.code, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_NE(damaged.err.find("cannot read the price history " + history_), std::string::npos)
      << damaged.err;
  EXPECT_EQ(Lines(damaged.err), 1u);
  EXPECT_EQ(ReadFile(history_), kDamaged);
  const CliRun search = RunAgainstSite(kSearch);
  EXPECT_EQ(search.code, 0);
  EXPECT_NE(search.err.find("kept as " + history_ + ".damaged-"), std::string::npos) << search.err;
  EXPECT_GT(HistoryJson("")["products"].size(), 0u);
}

// The demonstration's records go to its own history, which --demo history reads; the user's
// stays untouched.
TEST_F(HistoryCliTest, TheDemoKeepsAHistoryOfItsOwn) {
  const CliRun search = RunWithSettings({"--demo", "search", "taobao", "x", "--format", "json"});
  ASSERT_EQ(search.code, 0) << search.err;
  EXPECT_EQ(search.err, "");
  const std::size_t records = nlohmann::json::parse(search.out)["count"].get<std::size_t>();
  ASSERT_GT(records, 0u);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/data/Corvane/demo-history.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(history_));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/data/Corvane/history.sqlite3"));

  const CliRun demo = RunWithSettings({"--demo", "history", "", "--format", "json"});
  ASSERT_EQ(demo.code, 0) << demo.err;
  std::size_t seen = 0;
  const nlohmann::json listed = nlohmann::json::parse(demo.out);
  for (const auto& product : listed["products"]) {
    seen += product["seen"].get<std::size_t>();
  }
  EXPECT_EQ(seen, records);
  EXPECT_TRUE(HistoryJson("")["products"].empty());
}

TEST(PriceLine, EachPriceIsABlockAsHighAsItsPlace) {
  EXPECT_EQ(PriceLine({}), "");
  EXPECT_EQ(PriceLine({5, 5}), "\u2584\u2584");
  EXPECT_EQ(PriceLine({1, 8, 4.5}), "\u2581\u2588\u2585");
  // The newest kPriceLinePoints only.
  std::vector<double> many(40, 1.0);
  many.back() = 2.0;
  std::string expected;
  for (std::size_t i = 1; i < kPriceLinePoints; ++i) expected += "\u2581";
  EXPECT_EQ(PriceLine(many), expected + "\u2588");
}

}  // namespace
}  // namespace corvane::cli_testing
