#include "app/watch_list.h"

#include <sqlite3.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/history_fields.h"
#include "app/history_query.h"
#include "app/history_store.h"
#include "history_test_support.h"

namespace corvane::history_testing {
namespace {

using std::chrono::system_clock;

const system_clock::time_point kNow{std::chrono::seconds(1'800'000'000)};

const std::string kCupUrl = "https://s.example/item?id=11&ns=1";

// A price history as version 1 wrote it: the sightings table alone, one sighting in it.
constexpr const char* kVersionOne = R"sql(
CREATE TABLE sightings (
  id INTEGER PRIMARY KEY, seen_at TEXT NOT NULL, source TEXT NOT NULL, keyword TEXT NOT NULL,
  sort TEXT NOT NULL, page INTEGER NOT NULL, product_id TEXT, image_url TEXT NOT NULL,
  name TEXT NOT NULL, original_price TEXT NOT NULL, coupon TEXT NOT NULL,
  price_after_coupon TEXT NOT NULL, payment_count TEXT NOT NULL, region TEXT NOT NULL,
  original_url TEXT NOT NULL, coupon_url TEXT NOT NULL);
CREATE INDEX sightings_by_product ON sightings(product_id);
CREATE INDEX sightings_by_time ON sightings(seen_at);
INSERT INTO sightings VALUES (1, '2026-01-02T03:04:05.000Z', 'listing', '杯', 't', 1, '11', '',
  '蓝色杯子', '20.00', '5元', '15.00', '', '', 'https://s.example/item?id=11&ns=1', '');
PRAGMA user_version = 1;
)sql";

bool Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

class WatchListTest : public HistoryTest {
 protected:
  // The cup seen by a product search at `price` after coupon (20.00 before).
  void SeeCup(const std::string& price) {
    const HistoryOutcome outcome =
        AppendToHistory(path_, {"taobao", "杯子", "sale-desc", 2},
                        {Record("蓝色杯子", "20.00", price, kCupUrl)}, kNow);
    ASSERT_TRUE(outcome.written) << outcome.message;
  }
  WatchVerdict Check(const std::string& price) {
    return SettleWatch(path_, "11", WatchSighting{price, "蓝色杯子", kCupUrl}, kNow);
  }
};

// A version 1 file is brought up to version 2 in place by the first write, its sightings kept;
// until then it reads as a history with nothing watched.
TEST_F(WatchListTest, AVersionOneFileIsMigratedInPlace) {
  std::filesystem::create_directories(folder_ + "/data");
  ASSERT_TRUE(Exec(path_, kVersionOne));
  EXPECT_EQ(ReadWatchList(path_).error, "");
  EXPECT_TRUE(ReadWatchList(path_).entries.empty());
  ASSERT_EQ(QueryHistory(path_, "11", std::nullopt, kNow).products.size(), 1u);

  const WatchAdded added = AddWatch(path_, "11", std::nullopt, kNow);
  ASSERT_TRUE(added.entry) << added.error;
  EXPECT_EQ(QueryOne(path_, "PRAGMA user_version"), "2");
  EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sightings"), "1");
  EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM watches"), "1");
  // The sighting's search is the watch's.
  EXPECT_EQ(added.entry->source, "listing");
  EXPECT_EQ(added.entry->keyword, "杯");
  EXPECT_EQ(added.entry->sort, "t");
  EXPECT_EQ(added.entry->last_price, "15.00");

  // A search's write migrates as well.
  const std::string other = folder_ + "/data/other.sqlite3";
  ASSERT_TRUE(Exec(other, kVersionOne));
  ASSERT_TRUE(
      AppendToHistory(other, {"taobao", "x", "", 1}, {Record("x", "1", "", "")}, kNow).written);
  EXPECT_EQ(QueryOne(other, "PRAGMA user_version"), "2");
  EXPECT_EQ(QueryOne(other, "SELECT count(*) FROM sightings"), "2");
  EXPECT_EQ(QueryOne(other, "SELECT count(*) FROM watches"), "0");
}

TEST_F(WatchListTest, AddListAndRemove) {
  // Only a product the history knows, and only a figure as a target.
  EXPECT_NE(AddWatch(path_, "11", std::nullopt, kNow).error.find("not in the price history"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path_));  // asking made no file
  SeeCup("15.00");
  EXPECT_NE(AddWatch(path_, "12", std::nullopt, kNow).error.find("not in the price history"),
            std::string::npos);
  EXPECT_NE(AddWatch(path_, "11", "about 10", kNow).error.find("must be a figure"),
            std::string::npos);
  EXPECT_TRUE(ReadWatchList(path_).entries.empty());

  const WatchAdded added = AddWatch(path_, "11", "12.5", kNow);
  ASSERT_TRUE(added.entry) << added.error;
  const WatchList list = ReadWatchList(path_);
  ASSERT_EQ(list.entries.size(), 1u) << list.error;
  const WatchEntry& entry = list.entries.front();
  EXPECT_EQ(entry.id, "11");
  EXPECT_EQ(entry.name, "蓝色杯子");
  EXPECT_EQ(entry.source, "taobao");
  EXPECT_EQ(entry.keyword, "杯子");
  EXPECT_EQ(entry.sort, "sale-desc");
  EXPECT_EQ(entry.url, kCupUrl);
  EXPECT_EQ(entry.target, "12.5");
  EXPECT_EQ(entry.added_at, HistoryTimeStamp(kNow));
  EXPECT_EQ(entry.last_price, "15.00");
  EXPECT_EQ(entry.last_checked_at, "");

  // Added again: the new target, the price checked kept, still one entry.
  ASSERT_EQ(Check("14.00").error, "");
  ASSERT_TRUE(AddWatch(path_, "11", std::nullopt, kNow).entry);
  ASSERT_EQ(ReadWatchList(path_).entries.size(), 1u);
  EXPECT_EQ(ReadWatchList(path_).entries.front().target, std::nullopt);
  EXPECT_EQ(ReadWatchList(path_).entries.front().last_price, "14.00");

  std::string error;
  EXPECT_EQ(RemoveWatch(path_, "11", error), WatchRemoval::kRemoved);
  EXPECT_EQ(RemoveWatch(path_, "11", error), WatchRemoval::kNotWatched);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(ReadWatchList(path_).entries.empty());
  // A product no longer watched alerts for nothing.
  EXPECT_FALSE(Check("1.00").alert);
}

// Checks in a row: what alerts and what is news, with and without a target.
TEST_F(WatchListTest, AlertsAndNewsFollowThePricesChecked) {
  SeeCup("15.00");
  struct Step {
    std::optional<std::string> price;  // nullopt: not found
    std::optional<std::string> previous;
    bool alert;
    bool notify;
  };
  {
    SCOPED_TRACE("no target: any drop below the last price checked");
    ASSERT_TRUE(AddWatch(path_, "11", std::nullopt, kNow).entry);
    const Step steps[] = {
        {"15.0", "15.00", false, false},  // the same price, written otherwise
        {"16.00", "15.0", false, false},  // a rise
        {std::nullopt, "16.00", false, false}, {"15.99", "16.00", true, true},
        {"15.99", "15.99", false, false},      {"9", "15.99", true, true},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.price.value_or("not found"));
      const WatchVerdict verdict =
          step.price ? Check(*step.price) : SettleWatch(path_, "11", std::nullopt, kNow);
      ASSERT_EQ(verdict.error, "");
      EXPECT_EQ(verdict.previous, step.previous);
      EXPECT_EQ(verdict.alert, step.alert);
      EXPECT_EQ(verdict.notify, step.notify);
    }
  }
  {
    SCOPED_TRACE("target 10: at or below it alerts; news once, and at each lower price");
    ASSERT_TRUE(AddWatch(path_, "11", "10", kNow).entry);
    const Step steps[] = {
        {"10.00", "9", true, true},    {"10", "10.00", true, false}, {"9.50", "10", true, true},
        {"9.80", "9.50", true, false}, {"12", "9.80", false, false}, {"10", "12", true, true},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(*step.price);
      const WatchVerdict verdict = Check(*step.price);
      ASSERT_EQ(verdict.error, "");
      EXPECT_EQ(verdict.previous, step.previous);
      EXPECT_EQ(verdict.target, "10");
      EXPECT_EQ(verdict.alert, step.alert);
      EXPECT_EQ(verdict.notify, step.notify);
    }
  }
}

// Checks that settle the same drop at once: exactly one of them has news.
TEST_F(WatchListTest, ConcurrentChecksShareOneDrop) {
  SeeCup("15.00");
  ASSERT_TRUE(AddWatch(path_, "11", std::nullopt, kNow).entry);
  std::atomic<int> news = 0;
  std::atomic<int> errors = 0;
  std::vector<std::thread> checks;
  for (int i = 0; i < 6; ++i) {
    checks.emplace_back([&] {
      const WatchVerdict verdict = Check("12.00");
      if (!verdict.error.empty()) ++errors;
      if (verdict.notify) ++news;
    });
  }
  for (std::thread& check : checks) check.join();
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(news, 1);
}

// Another program's database or a newer history is named, and left alone.
TEST_F(WatchListTest, FilesThatAreNoHistoryAreRefused) {
  std::filesystem::create_directories(folder_ + "/data");
  ASSERT_TRUE(Exec(path_, "CREATE TABLE notes(text)"));
  EXPECT_NE(ReadWatchList(path_).error.find("another program's database"), std::string::npos);
  EXPECT_NE(AddWatch(path_, "11", std::nullopt, kNow).error.find("another program's database"),
            std::string::npos);
  EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sqlite_master WHERE name = 'watches'"), "0");
}

}  // namespace
}  // namespace corvane::history_testing
