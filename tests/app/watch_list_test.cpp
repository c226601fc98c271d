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
  // The cup seen at `price` by a check that tells (`telling`) or not, its page fetched `fetched`.
  WatchVerdict Check(const std::string& price, bool telling = false, bool coupon_known = true,
                     system_clock::time_point fetched = kNow) {
    return Settle({WatchSighting{price, coupon_known, "蓝色杯子", kCupUrl}}, telling, fetched);
  }
  WatchVerdict Settle(const std::optional<WatchSighting>& seen, bool telling,
                      system_clock::time_point fetched = kNow,
                      system_clock::time_point now = kNow) {
    const std::vector<WatchVerdict> verdicts =
        SettleWatches(path_, {{"11", seen, fetched}}, telling, now);
    EXPECT_EQ(verdicts.size(), 1u);
    return verdicts.empty() ? WatchVerdict{} : verdicts.front();
  }
  // Records whether the drop of `verdict` at `price` was taken by a notification service.
  void Told(const WatchVerdict& verdict, const std::string& price, bool accepted) {
    ASSERT_TRUE(verdict.notify);
    EXPECT_EQ(
        RecordTelling(
            path_, {{"11", {price, true, "蓝色杯子", kCupUrl}, verdict.telling, accepted}}, kNow),
        "");
  }
  std::string Watched(const char* column) const {
    return QueryOne(path_,
                    std::string("SELECT ") + column + " FROM watches WHERE product_id = '11'");
  }
};

// A version 1 file is brought up to date in place by the first write, its sightings kept;
// until then it reads as a history with nothing watched.
TEST_F(WatchListTest, AVersionOneFileIsMigratedInPlace) {
  std::filesystem::create_directories(folder_ + "/data");
  ASSERT_TRUE(Exec(path_, kVersionOne));
  EXPECT_EQ(ReadWatchList(path_).error, "");
  EXPECT_TRUE(ReadWatchList(path_).entries.empty());
  ASSERT_EQ(QueryHistory(path_, "11", std::nullopt, kNow).products.size(), 1u);

  const WatchAdded added = AddWatch(path_, "11", std::nullopt, kNow);
  ASSERT_TRUE(added.entry) << added.error;
  EXPECT_EQ(QueryOne(path_, "PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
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
  EXPECT_EQ(QueryOne(other, "PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
  EXPECT_EQ(QueryOne(other, "SELECT count(*) FROM sightings"), "2");
  EXPECT_EQ(QueryOne(other, "SELECT count(*) FROM watches"), "0");
}

// A version 2 watch list keeps its watches: a drop is measured from the last price checked, and a
// target's notified price is what was told.
TEST_F(WatchListTest, AVersionTwoWatchListIsKept) {
  std::filesystem::create_directories(folder_ + "/data");
  ASSERT_TRUE(Exec(path_, kVersionOne));
  ASSERT_TRUE(Exec(path_, R"sql(
    CREATE TABLE watches (product_id TEXT PRIMARY KEY, name TEXT NOT NULL, source TEXT NOT NULL,
      keyword TEXT NOT NULL, sort TEXT NOT NULL, url TEXT NOT NULL, target_price TEXT,
      added_at TEXT NOT NULL, last_price TEXT, last_checked_at TEXT, notified_price TEXT);
    INSERT INTO watches VALUES ('11', '蓝色杯子', 'listing', '杯', 't', 'u', NULL, 'a', '14.00',
      '2026-01-02T03:04:05.000Z', NULL);
    INSERT INTO watches VALUES ('12', '杯垫', 'listing', '杯', 't', 'u', '9', 'a', '8.00',
      '2026-01-02T03:04:05.000Z', '8.50');
    PRAGMA user_version = 2;)sql"));
  EXPECT_EQ(Check("14.00", true).error, "");
  EXPECT_EQ(QueryOne(path_, "PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
  const WatchVerdict verdict = Check("13.00", true);
  EXPECT_EQ(verdict.previous, "14.00");
  EXPECT_TRUE(verdict.notify);
  const WatchList list = ReadWatchList(path_);
  ASSERT_EQ(list.entries.size(), 2u) << list.error;
  EXPECT_EQ(list.entries[1].told_price, "8.50");
  EXPECT_EQ(list.entries[1].target, "9");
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
  EXPECT_EQ(ReadWatchList(path_).entries.front().last_price, "14.00");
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

// Checks in a row: what alerts, what is news, and that a drop counts as told only once a
// notification service took it: a check that does not tell, or whose notification failed, leaves
// it news for the next.
TEST_F(WatchListTest, AlertsAndNewsFollowWhatWasTold) {
  SeeCup("15.00");
  enum Tell { kQuiet, kTellFails, kTold };  // a plain check; --notify without, with a service
  struct Step {
    std::optional<std::string> price;  // nullopt: not found
    Tell tell;
    std::optional<std::string> previous;
    bool alert;
    bool notify;
  };
  const auto run = [&](const std::vector<Step>& steps, const std::optional<std::string>& target) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.price.value_or("not found") + " tell " + std::to_string(step.tell));
      const std::optional<WatchSighting> seen =
          step.price ? std::optional(WatchSighting{*step.price, true, "蓝色杯子", kCupUrl})
                     : std::nullopt;
      const WatchVerdict verdict = Settle(seen, step.tell != kQuiet);
      ASSERT_EQ(verdict.error, "");
      EXPECT_EQ(verdict.previous, step.previous);
      EXPECT_EQ(verdict.target, target);
      EXPECT_EQ(verdict.alert, step.alert);
      EXPECT_EQ(verdict.notify, step.notify);
      if (verdict.notify) Told(verdict, *step.price, step.tell == kTold);
    }
  };
  {
    SCOPED_TRACE("no target: any drop below the price last told or checked without a drop");
    ASSERT_TRUE(AddWatch(path_, "11", std::nullopt, kNow).entry);
    run({{"15.0", kTold, "15.00", false, false},   // the same price, written otherwise
         {"16.00", kQuiet, "15.0", false, false},  // a rise
         {std::nullopt, kTold, "16.00", false, false},
         {"15.99", kQuiet, "16.00", true, false},     // a check that tells nobody marks nothing
         {"15.99", kTellFails, "16.00", true, true},  // nor one whose notification failed
         {"15.99", kTold, "16.00", true, true},
         {"15.99", kTold, "15.99", false, false},
         {"9", kTold, "15.99", true, true}},
        std::nullopt);
  }
  {
    SCOPED_TRACE("target 10: at or below it alerts; news once, and at each lower price");
    ASSERT_TRUE(AddWatch(path_, "11", "10", kNow).entry);
    run({{"10.00", kQuiet, "9", true, false},
         {"10.00", kTellFails, "10.00", true, true},
         {"10", kTold, "10.00", true, true},
         {"10", kTold, "10", true, false},
         {"9.50", kTold, "10", true, true},
         {"9.80", kTold, "9.50", true, false},
         {"12", kQuiet, "9.80", false, false},
         {"10", kTold, "12", true, true}},
        "10");
  }
}

// Only like compares with like: a price after coupon with one after coupon, a price whose coupon
// is unknown (a product search's before its look-up) with one as unknown; a coupon first found is
// no drop, and a price without its coupon never replaces one with it.
TEST_F(WatchListTest, ADropComparesLikeWithLike) {
  const HistoryOutcome bare = AppendToHistory(path_, {"taobao", "杯子", "", 1},
                                              {Record("蓝色杯子", "703.34", "", kCupUrl)}, kNow);
  ASSERT_TRUE(bare.written) << bare.message;
  struct Case {
    std::optional<std::string> target;
    bool first_alert;  // 657.87 after the coupon first found
    std::string drop;  // of the first check's notice
  };
  for (const Case& c : {Case{std::nullopt, false, ""}, Case{"700", true, ""}}) {
    SCOPED_TRACE(c.target.value_or("no target"));
    std::string error;
    RemoveWatch(path_, "11", error);
    ASSERT_TRUE(AddWatch(path_, "11", c.target, kNow).entry);
    WatchVerdict first = Check("657.87", true);
    EXPECT_EQ(first.previous, "703.34");
    EXPECT_EQ(first.alert, c.first_alert);
    EXPECT_EQ(first.drop, c.drop);
    if (first.notify) Told(first, "657.87", true);
    // The look-up failed: the price without coupon settles nothing.
    EXPECT_FALSE(Check("703.34", true, false).alert);
    EXPECT_EQ(Watched("last_price"), "657.87");
    const WatchVerdict second = Check("657.40", true);
    EXPECT_TRUE(second.alert);
    EXPECT_TRUE(second.notify);
    EXPECT_EQ(second.previous, "657.87");
    EXPECT_EQ(second.drop, "0.47");
    Told(second, "657.40", true);
  }
}

// Checks that settle the same drop at once: exactly one of them tells it; one that was killed
// while telling holds it only for a while.
TEST_F(WatchListTest, ConcurrentChecksShareOneDrop) {
  SeeCup("15.00");
  ASSERT_TRUE(AddWatch(path_, "11", std::nullopt, kNow).entry);
  std::atomic<int> news = 0;
  std::atomic<int> errors = 0;
  std::vector<std::thread> checks;
  for (int i = 0; i < 6; ++i) {
    checks.emplace_back([&] {
      const WatchVerdict verdict = Check("12.00", true);
      if (!verdict.error.empty()) ++errors;
      if (verdict.notify) ++news;
    });
  }
  for (std::thread& check : checks) check.join();
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(news, 1);
  // Nobody recorded how the telling went (the check was killed): after the hold, it is news.
  const WatchSighting twelve{"12.00", true, "蓝色杯子", kCupUrl};
  EXPECT_FALSE(
      Settle(twelve, true, kNow, kNow + kWatchTellingHold - std::chrono::seconds(1)).notify);
  EXPECT_TRUE(
      Settle(twelve, true, kNow, kNow + kWatchTellingHold + std::chrono::seconds(1)).notify);
}

// An older sighting never replaces a newer one: a slow check that fetched its page first and
// settles last puts no old price back, so the drop the fast check told is not news again.
TEST_F(WatchListTest, AnOlderSightingNeverReplacesANewerOne) {
  SeeCup("15.00");
  ASSERT_TRUE(AddWatch(path_, "11", std::nullopt, kNow).entry);
  const auto second = std::chrono::seconds(1);
  const WatchVerdict fast = Check("12.00", true, true, kNow + 2 * second);
  Told(fast, "12.00", true);
  const WatchVerdict slow = Check("15.00", true, true, kNow + second);
  EXPECT_TRUE(slow.stale);
  EXPECT_FALSE(slow.notify);
  EXPECT_EQ(Watched("last_price"), "12.00");
  EXPECT_EQ(Watched("last_checked_at"), HistoryTimeStamp(kNow + 2 * second));
  const WatchVerdict next = Check("12.00", true, true, kNow + 3 * second);
  EXPECT_FALSE(next.alert);
  EXPECT_FALSE(next.notify);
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
