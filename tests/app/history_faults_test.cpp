// The price history against what the file system and other programs do: damaged files met by
// many writers at once, another program's database, damage only reads meet, read-only folders,
// paths as users write them, and writes stopped by a closing program.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "app/history_fields.h"
#include "app/history_query.h"
#include "app/history_store.h"
#include "app/user_lock.h"
#include "history_test_support.h"
#include "support/scoped_environment.h"
#include "support/small_disk.h"

namespace corvane::history_testing {
namespace {

const std::chrono::system_clock::time_point kNow{std::chrono::seconds(1'700'000'000)};

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

HistorySearch Search(const std::string& keyword = "cup") {
  return {"taobao", keyword, "sale-desc", 1};
}

std::vector<ProductRecord> Records(int count, const std::string& tag) {
  std::vector<ProductRecord> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(Record(tag + " item " + std::to_string(i), "20.00", "15.00",
                             "https://s.example/item?id=" + tag + std::to_string(i)));
  }
  return records;
}

// The names in `folder` that start with `prefix`, journal files left out.
std::vector<std::string> KeptAside(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      kept.push_back(entry.path().string());
    }
  }
  return kept;
}

// Runs `sql` on the file at `path` with a connection of its own; false when it fails.
bool Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Many writers at once on a damaged file, each with its own connection as separate programs
// have: only the damaged file is moved aside, once, and every record written without a warning
// is in the live file.
TEST_F(HistoryTest, WritersMeetingADamagedFileAtOnceLoseNothingTheyDidNotTell) {
  constexpr int kRounds = 25;
  constexpr int kWriters = 12;
  constexpr int kRecords = 6;
  const std::string damaged = std::string("SQLite format 3") + '\0' + std::string(8176, 'x');
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(folder_ + "/data");
    std::filesystem::create_directories(folder_ + "/data");
    std::ofstream(path_, std::ios::binary) << damaged;
    std::vector<HistoryOutcome> outcomes(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&, w] {
        outcomes[w] =
            AppendToHistory(path_, Search(), Records(kRecords, "w" + std::to_string(w)), kNow);
      });
    }
    for (auto& writer : writers) writer.join();
    const std::vector<std::string> kept = KeptAside(folder_ + "/data", "history.sqlite3.damaged-");
    ASSERT_EQ(kept.size(), 1u) << "only the damaged file is moved aside";
    EXPECT_EQ(ReadBytes(kept[0]), damaged);
    int told_kept = 0;
    for (int w = 0; w < kWriters; ++w) {
      const HistoryOutcome& outcome = outcomes[w];
      EXPECT_TRUE(outcome.written) << outcome.message;
      if (outcome.message.find(kept[0]) != std::string::npos) ++told_kept;
      if (!outcome.written) continue;
      EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sightings WHERE name LIKE 'w" +
                                    std::to_string(w) + " item %'"),
                std::to_string(kRecords))
          << "writer " << w << " said: " << outcome.message;
    }
    EXPECT_EQ(told_kept, 1);
    EXPECT_EQ(QueryOne(path_, "PRAGMA integrity_check"), "ok");
  }
}

// Another program's database, or a file that is no database at all (a user's notes), named as
// the history is left byte for byte, with nothing beside it.
TEST_F(HistoryTest, AnotherProgramsFileIsLeftByteForByte) {
  std::filesystem::create_directories(folder_ + "/data");
  constexpr const char* kDatabase = "another program's database";
  constexpr const char* kOtherKind = "holds another kind of file";
  struct Case {
    const char* what;
    std::string sql;  // makes the database; empty: `bytes` are the file
    std::string bytes;
    const char* words;  // what the messages say
  };
  const Case cases[] = {
      {"tables of its own", "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine')", "",
       kDatabase},
      {"a sightings table, no version",
       "CREATE TABLE sightings(x); INSERT INTO sightings VALUES(1)", "", kDatabase},
      {"version 1, other tables", "PRAGMA user_version = 1; CREATE TABLE notes(text)", "",
       kDatabase},
      {"a text file", "", "buy a cup\nand a kettle\n", kOtherKind},
      {"a picture", "", std::string("\x89PNG\r\n\x1a\n") + std::string(9000, '\0'), kOtherKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string foreign = folder_ + "/data/foreign.db";
    std::filesystem::remove(foreign);
    if (c.sql.empty()) {
      std::ofstream(foreign, std::ios::binary) << c.bytes;
    } else {
      ASSERT_TRUE(Exec(foreign, c.sql));
    }
    const std::string before = ReadBytes(foreign);
    const HistoryOutcome outcome = AppendToHistory(foreign, Search(), Records(2, "a"), kNow);
    EXPECT_FALSE(outcome.written);
    EXPECT_NE(outcome.message.find(c.words), std::string::npos) << outcome.message;
    const HistoryQuery read = QueryHistory(foreign, "", std::nullopt, kNow);
    EXPECT_NE(read.error.find(c.words), std::string::npos) << read.error;
    EXPECT_EQ(ReadBytes(foreign), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ + "/data"), {}), 1)
        << "nothing beside it";
  }
}

// A broken page of the table, which appending never reaches, is damage only reads meet: the
// reader says it cannot read the file, with SQLite's reason, and leaves it where it is (a reader
// never moves a file aside); writes go on.
TEST_F(HistoryTest, DamageOnlyReadsMeetIsToldAndLeftInPlace) {
  ASSERT_TRUE(AppendToHistory(path_, Search(), Records(400, "old"), kNow).written);
  ASSERT_TRUE(Exec(path_, "PRAGMA wal_checkpoint(TRUNCATE)"));
  const std::string page = QueryOne(
      path_,
      "SELECT pageno FROM dbstat WHERE name = 'sightings' AND pagetype = 'leaf' ORDER BY pageno "
      "LIMIT 1");
  const std::string size = QueryOne(path_, "PRAGMA page_size");
  ASSERT_GT(std::stoi(page), 1);
  {
    std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(std::stoi(page) - 1) * std::stoi(size) + 8);
    file << std::string(64, '\xee');
  }
  // The writer does not meet it.
  ASSERT_TRUE(AppendToHistory(path_, Search(), Records(1, "later"), kNow).written);
  ASSERT_TRUE(Exec(path_, "PRAGMA wal_checkpoint(TRUNCATE)"));
  const std::string damaged = ReadBytes(path_);

  const HistoryQuery read = QueryHistory(path_, "", std::nullopt, kNow);
  EXPECT_TRUE(read.products.empty());
  EXPECT_NE(read.error.find("cannot read the price history " + path_), std::string::npos)
      << read.error;
  EXPECT_NE(read.error.find("malformed"), std::string::npos) << read.error;
  EXPECT_TRUE(KeptAside(folder_ + "/data", "history.sqlite3.damaged-").empty());
  EXPECT_EQ(ReadBytes(path_), damaged);
}

// A history in a folder nobody can write is read whole: with its WAL files gone (closed
// cleanly) and with them still beside it (a writer's rows not yet in the file).
TEST_F(HistoryTest, AHistoryInAReadOnlyFolderIsRead) {
  const std::string disk = folder_ + "/disk";
  std::filesystem::create_directories(disk);
  testing_support::UnwritableFolder small(disk, testing_support::Unwritable::kReadOnly, 2 << 20);
  const std::string closed = disk + "/closed.sqlite3";
  ASSERT_TRUE(AppendToHistory(closed, Search(), Records(3, "c"), kNow).written);
  ASSERT_FALSE(std::filesystem::exists(closed + "-wal"));
  // A copy taken while a connection holds rows that are only in the -wal.
  const std::string open = disk + "/open.sqlite3";
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(closed.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA wal_autocheckpoint = 0; INSERT INTO sightings SELECT NULL, "
                         "seen_at, source, keyword, sort, page, 'w', image_url, 'in wal', "
                         "original_price, coupon, price_after_coupon, payment_count, region, "
                         "original_url, coupon_url FROM sightings LIMIT 1",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (const char* file : {"", "-wal", "-shm"}) {
    std::filesystem::copy_file(closed + file, open + file);
  }
  sqlite3_close(holder);
  ASSERT_TRUE(small.Break());

  struct Case {
    std::string path;
    std::size_t products;
  };
  for (const Case& c : {Case{closed, 4}, Case{open, 4}}) {
    SCOPED_TRACE(c.path);
    const HistoryQuery read = QueryHistory(c.path, "", std::nullopt, kNow);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.products.size(), c.products);
  }
}

// A history in a folder this reader cannot write (a read-only view of it), which a writer that
// can write there changes meanwhile, with -wal files that come and go: each read gives the rows or
// says it could not read the file, never that the file is damaged, and nothing is moved aside.
TEST_F(HistoryTest, AReaderThatCannotWriteTheFolderNeverTakesAChangeForDamage) {
  constexpr int kRows = 3000;  // every write keeps their number, moving a sixth of them
  ASSERT_TRUE(AppendToHistory(path_, Search(), Records(kRows, "old"), kNow).written);
  ASSERT_TRUE(Exec(path_, "PRAGMA wal_checkpoint(TRUNCATE)"));
  const std::string view = folder_ + "/view";
  std::filesystem::create_directories(view);
  if (::mount((folder_ + "/data").c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "no right to mount here";
  }
  const bool read_only =
      ::mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  std::atomic<bool> writing = true;
  std::thread writer([&] {
    // A program of its own each time: it opens the file, writes, checkpoints and closes, and its
    // -wal goes with it.
    for (int i = 0; i < 200; ++i) {
      Exec(path_,
           "BEGIN; INSERT INTO sightings SELECT NULL, seen_at, source, keyword, sort, page, "
           "product_id, "
           "image_url, name, original_price, coupon, price_after_coupon, payment_count, region, "
           "original_url, coupon_url FROM sightings ORDER BY id DESC LIMIT 500; "
           "DELETE FROM sightings WHERE id IN (SELECT id FROM sightings ORDER BY id LIMIT 500); "
           "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    }
    writing = false;
  });
  int read = 0;
  while (writing) {
    const HistoryQuery query = QueryHistory(view + "/history.sqlite3", "", std::nullopt, kNow);
    EXPECT_EQ(query.error.find("damaged"), std::string::npos) << query.error;
    EXPECT_EQ(query.error.find("malformed"), std::string::npos) << query.error;
    if (query.error.empty()) {
      int seen = 0;
      for (const ProductHistory& product : query.products) seen += product.seen;
      EXPECT_EQ(seen, kRows) << "a read gives the rows of one moment";
      ++read;
    }
  }
  writer.join();
  ::umount2(view.c_str(), MNT_DETACH);
  ASSERT_TRUE(read_only);
  EXPECT_GT(read, 0);
  EXPECT_TRUE(KeptAside(folder_ + "/data", "history.sqlite3.damaged-").empty());
  EXPECT_EQ(QueryOne(path_, "PRAGMA integrity_check"), "ok");
}

// history/path as users write it: "~/" is their home folder, and no value is taken as a URI.
TEST_F(HistoryTest, APathIsAFileNameAsWritten) {
  testing::ScopedEnvironment home("HOME", folder_ + "/home/");
  struct Case {
    std::string setting;
    std::string path;
  };
  const Case cases[] = {
      {"~/hist.sqlite3", folder_ + "/home/hist.sqlite3"},
      {"~", "~"},
      {"~other/h.sqlite3", "~other/h.sqlite3"},
      {"/abs/h.sqlite3", "/abs/h.sqlite3"},
      {"file:h.sqlite3", "file:h.sqlite3"},
  };
  for (const Case& c : cases) EXPECT_EQ(HistoryPath({true, c.setting}), c.path) << c.setting;
  {
    testing::ScopedEnvironment no_home("HOME", "relative");
    EXPECT_EQ(HistoryPath({true, "~/h.sqlite3"}), "");
  }

  // Relative values name files in the current folder, whatever they look like.
  std::filesystem::create_directories(folder_ + "/work");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder_ + "/work");
  for (const std::string name : {"file:h.sqlite3", "file:m.sqlite3?mode=memory"}) {
    SCOPED_TRACE(name);
    const HistoryOutcome outcome = AppendToHistory(name, Search(), Records(2, "u"), kNow);
    EXPECT_TRUE(outcome.written) << outcome.message;
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/work/" + name));
    EXPECT_EQ(QueryHistory(name, "", std::nullopt, kNow).products.size(), 2u);
  }
  std::filesystem::current_path(was);
  const HistoryOutcome home_write =
      AppendToHistory(HistoryPath({true, "~/hist.sqlite3"}), Search(), Records(1, "h"), kNow);
  EXPECT_TRUE(home_write.written) << home_write.message;
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/home/hist.sqlite3"));
}

// A record keeps at most the bound of each field, cut between characters.
TEST_F(HistoryTest, FieldsAreStoredWithinTheirBounds) {
  const std::string cup = "\xe6\x9d\xaf";
  std::string long_name;
  for (int i = 0; i < 50'000; ++i) long_name += cup;  // 150 KB
  ProductRecord record =
      Record(long_name, "9.9", "8.8", "https://s.example/item?id=7&x=" + std::string(150'000, 'a'));
  record[Field::kRegion] = std::string(150'000, 'r');
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(AppendToHistory(path_, Search(long_name), {record}, kNow).written);
  }
  EXPECT_EQ(QueryOne(path_, "SELECT length(name) FROM sightings LIMIT 1"),
            std::to_string(kHistoryTextChars));
  EXPECT_EQ(QueryOne(path_, "SELECT length(keyword) FROM sightings LIMIT 1"),
            std::to_string(kHistoryTextChars));
  EXPECT_EQ(QueryOne(path_, "SELECT length(region) FROM sightings LIMIT 1"),
            std::to_string(kHistoryTextChars));
  EXPECT_EQ(QueryOne(path_, "SELECT length(original_url) FROM sightings LIMIT 1"),
            std::to_string(kHistoryAddressChars));
  EXPECT_EQ(QueryOne(path_, "SELECT substr(name, 1, 2) FROM sightings LIMIT 1"), cup + cup);
  EXPECT_EQ(QueryOne(path_, "SELECT product_id FROM sightings LIMIT 1"), "7");
  ASSERT_TRUE(Exec(path_, "PRAGMA wal_checkpoint(TRUNCATE)"));
  EXPECT_LT(std::filesystem::file_size(path_), 64u << 10);
}

// Lowest, highest and latest count only price figures, compared as written.
TEST_F(HistoryTest, OnlyPriceFiguresArePrices) {
  const std::string item = "https://s.example/item?id=5";
  const std::pair<std::string, std::string> sightings[] = {
      {"1,299.00", ""},       {"100", "-5"}, {"1e3", ""}, {"19.90", "12.5.3"},
      {"88", "\xe7\xba\xa6"}, {"9.5", ""},   {"x", "y"},
  };
  auto when = kNow;
  for (const auto& [original, after] : sightings) {
    when += std::chrono::seconds(1);
    ASSERT_TRUE(
        AppendToHistory(path_, Search(), {Record("cup", original, after, item)}, when).written);
  }
  const HistoryQuery read = QueryHistory(path_, "5", std::nullopt, when);
  ASSERT_EQ(read.products.size(), 1u);
  const ProductHistory& cup = read.products[0];
  EXPECT_EQ(cup.seen, 7);
  ASSERT_EQ(cup.prices.size(), 4u);  // 100, 19.90, 88, 9.5
  EXPECT_EQ(cup.lowest, 9.5);
  EXPECT_EQ(cup.highest, 100.0);
  EXPECT_EQ(cup.latest, 9.5);
  EXPECT_EQ(cup.prices[1].original, 19.9);
}

// Once the program closes, a write held up by another program's lock gives up at once, rolled
// back, and the file stays sound.
TEST_F(HistoryTest, AStoppedWriteWaitsForNoLockAndLeavesTheFileSound) {
  ASSERT_TRUE(AppendToHistory(path_, Search(), Records(2, "first"), kNow).written);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "BEGIN IMMEDIATE; INSERT INTO sightings SELECT * FROM sightings "
                         "WHERE 0",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::stop_source closing;
  closing.request_stop();
  const HistoryOutcome outcome =
      AppendToHistory(path_, Search(), Records(2, "late"), kNow, closing.get_token());
  EXPECT_FALSE(outcome.written);
  EXPECT_TRUE(outcome.message.starts_with("price history not saved: ")) << outcome.message;
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(QueryOne(path_, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sightings"), "2");
  // Without the lock held, a stopped write still goes in: only waiting is given up.
  EXPECT_TRUE(
      AppendToHistory(path_, Search(), Records(2, "free"), kNow, closing.get_token()).written);
}

// Another local user who can read the history's folder takes every lock such a user can: on the
// folder, and on whatever of the lock folder it can open. Writes and reads go on as before, and
// the user's lock files are in a folder of the user's alone.
TEST_F(HistoryTest, AnotherUserCannotHoldTheHistorysLock) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user here";
  ASSERT_TRUE(AppendToHistory(path_, Search(), Records(1, "first"), kNow).written);
  for (const std::string& folder : {folder_, folder_ + "/data"}) ::chmod(folder.c_str(), 0755);
  const std::string data = folder_ + "/data";
  const std::string locks = UserLockFolder();
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // Only calls that are safe after a fork: the user "nobody" locks what it can open.
    ::close(ready[0]);
    ::close(done[1]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int by_folder = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
    const int by_locks = ::open(locks.c_str(), O_RDONLY | O_DIRECTORY);
    const bool held = by_folder >= 0 && ::flock(by_folder, LOCK_EX | LOCK_NB) == 0;
    const char answer = held && by_locks < 0 ? 'y' : 'n';
    (void)!::write(ready[1], &answer, 1);
    char end = 0;
    (void)!::read(done[0], &end, 1);  // holds the lock until the test is done
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y') << "the other user holds the folder and cannot open the lock folder";
  const HistoryOutcome outcome = AppendToHistory(path_, Search(), Records(1, "second"), kNow);
  EXPECT_TRUE(outcome.written) << outcome.message;
  const HistoryQuery read = QueryHistory(path_, "", std::nullopt, kNow);
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.products.size(), 2u);
  ::close(done[1]);
  ::close(ready[0]);
  ::waitpid(other, nullptr, 0);
  struct stat folder {};
  ASSERT_EQ(::stat(locks.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(folder.st_uid, ::geteuid());
  for (const auto& entry : std::filesystem::directory_iterator(locks)) {
    EXPECT_EQ(entry.status().permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << entry.path();
  }
}

}  // namespace
}  // namespace corvane::history_testing
