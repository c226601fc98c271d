/*
 * Checks the price history store end to end: where the file lives, what one append writes, the
 * file modes, how QueryHistory gathers sightings per product, concurrent appends, recovery from a
 * damaged file, and each kind of refused write. Each HistoryTest case starts with an empty
 * temporary folder, and path_ points into a data subfolder that does not exist yet. Rows are
 * checked with QueryOne, which opens its own read-only SQLite connection rather than going through
 * the program's code. Write results are judged by HistoryOutcome's written flag and its one-line
 * message.
 */
#include "app/history_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "app/history_query.h"
#include "history_test_support.h"
#include "support/scoped_environment.h"
#include "support/small_disk.h"

namespace corvane::history_testing {
namespace {

using std::chrono::hours;
using std::chrono::system_clock;

// The time every append below is based on; the hours() offsets from it give the seen_at strings
// that are checked, so hours(72) makes last_seen three days after first_seen.
const system_clock::time_point kMonday{std::chrono::seconds(1'700'000'000)};

// The members are in the order source, keyword, sort, page, as the row check below reads them back
// as taobao|cup|sale-desc|2.
HistorySearch Search(const std::string& keyword = "cup") {
  return {"taobao", keyword, "sale-desc", 2};
}

// Reads the whole file in binary so a comparison is byte for byte; a missing file gives an empty
// string.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An absolute XDG_DATA_HOME is used as given, without a doubled slash after its trailing one, and
// a path set explicitly wins. A relative XDG_DATA_HOME is passed over in favour of
// HOME/.local/share.
TEST(HistoryPath, TheDataFolderFollowsTheXdgRule) {
  {
    testing::ScopedEnvironment data("XDG_DATA_HOME", "/data/home/");
    EXPECT_EQ(DefaultHistoryPath(), "/data/home/Corvane/history.sqlite3");
    EXPECT_EQ(HistoryPath({true, "/elsewhere/h.db"}), "/elsewhere/h.db");
  }
  testing::ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
  testing::ScopedEnvironment home("HOME", "/home/someone");
  EXPECT_EQ(HistoryPath({}), "/home/someone/.local/share/Corvane/history.sqlite3");
}

// Every record of a search is one row, with its search, product id and fields in UTF-8; the file
// is in WAL mode and carries the schema version.
TEST_F(HistoryTest, EachRecordShownIsOneRow) {
  // The first address carries id=11, which becomes product_id; the second has no id, so its
  // product_id is NULL, as checked below.
  const std::vector<ProductRecord> records = {
      Record("蓝色杯子", "20.00", "15.00", "https://s.example/item?id=11&ns=1"),
      Record("Red cup", "9.90", "", "https://s.example/shop/red"),
  };
  const HistoryOutcome outcome = AppendToHistory(path_, Search(), records, kMonday);
  ASSERT_TRUE(outcome.written) << outcome.message;
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(QueryOne(path_, "PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
  EXPECT_EQ(QueryOne(path_, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sightings"), "2");
  // The price is stored as the text it was given ("15.00"), and whole seconds still get a .000
  // fraction.
  EXPECT_EQ(QueryOne(path_,
                     "SELECT seen_at || '|' || source || '|' || keyword || '|' || sort || '|' || "
                     "page || '|' || product_id || '|' || name || '|' || price_after_coupon "
                     "FROM sightings ORDER BY id LIMIT 1"),
            "2023-11-14T22:13:20.000Z|taobao|cup|sale-desc|2|11|蓝色杯子|15.00");
  EXPECT_EQ(QueryOne(path_, "SELECT product_id FROM sightings WHERE name = 'Red cup'"), "(null)");
  // Nothing to write, nothing written: no empty file appears.
  const std::string other = folder_ + "/other/history.sqlite3";
  // An empty record list counts as written, yet no file or folder is created for it.
  EXPECT_TRUE(AppendToHistory(other, Search(), {}, kMonday).written);
  EXPECT_FALSE(std::filesystem::exists(other));
}

// A shopper's history is the shopper's alone, whatever the umask: the file, its -wal and -shm,
// and each folder made for it; a folder that was there keeps its mode.
TEST_F(HistoryTest, TheHistoryIsTheOwnersAlone) {
  // Under umask 022 a new file would be 0644 and a folder 0755, so the 0600 and 0700 checks show
  // that the modes are set explicitly. mode_of returns 01 when stat fails, a mode no check
  // expects.
  const mode_t umask_before = ::umask(022);
  const auto mode_of = [](const std::string& path) {
    struct stat found {};
    return ::stat(path.c_str(), &found) == 0 ? found.st_mode & 07777 : 01;
  };
  // The existing folder is given 0755 to show that only folders the append creates are narrowed.
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const std::string path = folder_ + "/made/Corvane/history.sqlite3";
  const std::vector<ProductRecord> records = {Record("杯子", "9.90", "", "https://s.example/a")};
  ASSERT_TRUE(AppendToHistory(path, Search(), records, kMonday).written);
  // A reader holding a snapshot keeps the -wal and -shm after the next write's close.
  sqlite3* reader = nullptr;
  // The reader's open transaction holds a snapshot, so the second append cannot remove -wal and
  // -shm on close, and their modes can be checked.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sightings", nullptr, nullptr, nullptr),
      SQLITE_OK);
  ASSERT_TRUE(AppendToHistory(path, Search(), records, kMonday + hours(1)).written);
  ::umask(umask_before);
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(mode_of(path + "-wal"), 0600u);
  EXPECT_EQ(mode_of(path + "-shm"), 0600u);
  EXPECT_EQ(mode_of(folder_ + "/made"), 0700u);
  EXPECT_EQ(mode_of(folder_ + "/made/Corvane"), 0700u);
  EXPECT_EQ(mode_of(folder_), 0755u);
  sqlite3_close_v2(reader);
}

// Three sightings of id 11 over 72 hours, the last under another source with no coupon price, and
// one sighting of an item without an id.
TEST_F(HistoryTest, AProductsHistoryGathersItsSightings) {
  const std::string item = "https://s.example/item?id=11";
  AppendToHistory(path_, Search(), {Record("蓝色杯子", "20.00", "15.00", item)}, kMonday);
  AppendToHistory(path_, Search(), {Record("蓝色杯子 新款", "20.00", "12.50", item)},
                  kMonday + hours(48));
  // No coupon: the original price counts.
  AppendToHistory(path_, {"listing", "cup", "t", 1}, {Record("蓝色杯子", "18.00", "", item)},
                  kMonday + hours(72));
  AppendToHistory(path_, Search(), {Record("Red cup", "9.90", "", "https://s.example/shop/red")},
                  kMonday + hours(1));

  // The name and source match the latest sighting of id 11. Lowest, highest and latest are taken
  // from the effective prices 15, 12.5 and 18; the 20.00 originals are not counted.
  HistoryQuery by_id = QueryHistory(path_, "11", std::nullopt, kMonday + hours(80));
  ASSERT_EQ(by_id.error, "");
  ASSERT_EQ(by_id.products.size(), 1u);
  const ProductHistory& blue = by_id.products[0];
  EXPECT_EQ(blue.id, "11");
  EXPECT_EQ(blue.name, "蓝色杯子");
  EXPECT_EQ(blue.source, "listing");
  EXPECT_EQ(blue.seen, 3);
  EXPECT_EQ(blue.first_seen, "2023-11-14T22:13:20.000Z");
  EXPECT_EQ(blue.last_seen, "2023-11-17T22:13:20.000Z");
  EXPECT_EQ(blue.lowest, 12.5);
  EXPECT_EQ(blue.highest, 18.0);
  EXPECT_EQ(blue.latest, 18.0);
  // Prices are in time order, and each keeps its original price beside the effective one.
  ASSERT_EQ(blue.prices.size(), 3u);
  EXPECT_EQ(blue.prices[0].price, 15.0);
  EXPECT_EQ(blue.prices[0].original, 20.0);
  EXPECT_EQ(blue.prices[1].price, 12.5);

  // By name, in any case; most recently seen first.
  HistoryQuery cups = QueryHistory(path_, "CUP", std::nullopt, kMonday + hours(80));
  ASSERT_EQ(cups.products.size(), 1u);
  EXPECT_EQ(cups.products[0].name, "Red cup");
  EXPECT_EQ(cups.products[0].id, "");
  EXPECT_EQ(QueryHistory(path_, "", std::nullopt, kMonday).products.size(), 2u);
  EXPECT_EQ(QueryHistory(path_, "杯子", std::nullopt, kMonday).products.size(), 1u);
  // "1" finds nothing: an id must match whole, and neither name contains it.
  EXPECT_TRUE(QueryHistory(path_, "1", std::nullopt, kMonday).products.empty());

  // --days: only the sightings of the last days count.
  HistoryQuery recent = QueryHistory(path_, "11", 1, kMonday + hours(80));
  ASSERT_EQ(recent.products.size(), 1u);
  EXPECT_EQ(recent.products[0].seen, 1);
  EXPECT_EQ(recent.products[0].lowest, 18.0);

  // No history yet is no error.
  HistoryQuery none = QueryHistory(folder_ + "/absent.sqlite3", "", std::nullopt, kMonday);
  EXPECT_EQ(none.error, "");
  EXPECT_TRUE(none.products.empty());
}

// Several writers at once (each with its own connection, as separate processes have) lose no row.
TEST_F(HistoryTest, ConcurrentWritersLoseNoRow) {
  // 6 writers × 15 appends × 10 records give 900 rows, and each item is seen 90 times.
  constexpr int kWriters = 6;
  constexpr int kWrites = 15;
  constexpr int kRecords = 10;
  std::vector<ProductRecord> records;
  for (int i = 0; i < kRecords; ++i) {
    records.push_back(Record("item " + std::to_string(i), "5", "4",
                             "https://s.example/item?id=" + std::to_string(i)));
  }
  std::vector<std::string> failures(kWriters);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // Each thread writes only its own failures slot, so no lock is needed; only the last failure
    // of a writer is kept.
    writers.emplace_back([&, w] {
      for (int k = 0; k < kWrites; ++k) {
        const HistoryOutcome outcome =
            AppendToHistory(path_, Search("w" + std::to_string(w)), records, kMonday);
        if (!outcome.written) failures[w] = outcome.message;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  for (const auto& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sightings"),
            std::to_string(kWriters * kWrites * kRecords));
  EXPECT_EQ(QueryHistory(path_, "item 3", std::nullopt, kMonday).products.at(0).seen,
            kWriters * kWrites);
}

// A damaged file is kept under another name, byte for byte, and the records go to a new one.
TEST_F(HistoryTest, ADamagedFileIsMovedAsideAndANewOneStarted) {
  // One file is shorter than an SQLite header, and the other has the header followed by bytes that
  // do not form a valid page.
  const std::vector<std::string> damages = {
      std::string("SQLite for"),                                          // cut short
      std::string("SQLite format 3") + '\0' + std::string(4000, '\x7f'),  // a broken header
  };
  for (const std::string& bytes : damages) {
    // The folder is emptied each round, so only that round's moved file is found.
    std::filesystem::remove_all(folder_ + "/data");
    std::filesystem::create_directories(folder_ + "/data");
    std::ofstream(path_, std::ios::binary) << bytes;
    const HistoryOutcome outcome =
        AppendToHistory(path_, Search(), {Record("cup", "2", "1", "")}, kMonday);
    EXPECT_TRUE(outcome.written) << outcome.message;
    EXPECT_NE(outcome.message.find("damaged"), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.message.find('\n'), std::string::npos);
    EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sightings"), "1");
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/data")) {
      const std::string name = entry.path().filename().string();
      // The -wal and -shm companions are skipped, so exactly one moved main file must remain, and
      // the message must name it.
      if (name.starts_with("history.sqlite3.damaged-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        kept.push_back(entry.path().string());
      }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(outcome.message.find(kept[0]), std::string::npos) << outcome.message;
    EXPECT_EQ(ReadBytes(kept[0]), bytes);
  }
}

// Each failure is one line, writes nothing and leaves the file as it was.
TEST_F(HistoryTest, AFailedWriteIsOneLineAndChangesNothing) {
  const std::vector<ProductRecord> records = {Record("cup", "2", "1", "")};
  // Every refusal must have written false, the fixed prefix, the expected words and no line break.
  auto expect_refused = [&](const std::string& path, const std::string& words) {
    const HistoryOutcome outcome = AppendToHistory(path, Search(), records, kMonday);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.message.starts_with("price history not saved: ")) << outcome.message;
    EXPECT_NE(outcome.message.find(words), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.message.find('\n'), std::string::npos) << outcome.message;
  };
  {
    SCOPED_TRACE("the folder is a file");
    // A plain file sits where the history's folder would have to be created.
    std::ofstream(folder_ + "/plain") << "x";
    expect_refused(folder_ + "/plain/history.sqlite3", "cannot create the folder");
  }
  {
    SCOPED_TRACE("a newer schema");
    ASSERT_TRUE(AppendToHistory(path_, Search(), records, kMonday).written);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Raising user_version above the program's own makes the append refuse, and the row written
    // before stays.
    expect_refused(path_, "newer version (7)");
    EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sightings"), "1");
  }
  {
    SCOPED_TRACE("another program's database");
    // A database without the history's schema is refused, and its own table is left untouched.
    const std::string foreign = folder_ + "/foreign.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    expect_refused(foreign, "another program's database");
    EXPECT_EQ(QueryOne(foreign, "SELECT text FROM notes"), "mine");
  }
  {
    SCOPED_TRACE("locked past the busy timeout");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
    // The holder keeps an exclusive lock until the append's busy timeout runs out; once it
    // commits, the same append succeeds.
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA user_version = 1; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    expect_refused(path_, "locked");
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(AppendToHistory(path_, Search(), records, kMonday).written);
  }
}

// Read-only and full disks (see UnwritableFolder for how each is made where the test runs).
TEST_F(HistoryTest, AReadOnlyOrFullDiskIsAFailedWrite) {
  // Fifty records, so the append needs more room than the nearly full disk has left.
  const std::vector<ProductRecord> records(50, Record("cup", "2", "1", ""));
  {
    const std::string disk = folder_ + "/full";
    std::filesystem::create_directories(disk);
    // 16 KiB: the disk's whole size, or the largest file the process may write.
    testing_support::UnwritableFolder full(disk, testing_support::Unwritable::kFull, 16 << 10);
    // The 12 KiB filler leaves about 4 KiB of the 16 KiB limit.
    std::ofstream(disk + "/filler", std::ios::binary) << std::string(12 << 10, 'f');
    ASSERT_TRUE(full.Break());
    const HistoryOutcome outcome = AppendToHistory(disk + "/h.sqlite3", Search(), records, kMonday);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.message.starts_with("price history not saved: ")) << outcome.message;
  }
  const std::string disk = folder_ + "/read-only";
  std::filesystem::create_directories(disk);
  testing_support::UnwritableFolder read_only(disk, testing_support::Unwritable::kReadOnly,
                                              1 << 20);
  // The file is written before the folder is made read-only, so the later refusal can be checked
  // against its exact bytes, and a fresh subfolder cannot be made either.
  ASSERT_TRUE(AppendToHistory(disk + "/h.sqlite3", Search(), records, kMonday).written);
  const std::string before = ReadBytes(disk + "/h.sqlite3");
  ASSERT_TRUE(read_only.Break());
  const HistoryOutcome outcome = AppendToHistory(disk + "/h.sqlite3", Search(), records, kMonday);
  EXPECT_FALSE(outcome.written);
  EXPECT_TRUE(outcome.message.starts_with("price history not saved: ")) << outcome.message;
  EXPECT_EQ(ReadBytes(disk + "/h.sqlite3"), before);
  const HistoryOutcome fresh = AppendToHistory(disk + "/new/h.sqlite3", Search(), records, kMonday);
  EXPECT_FALSE(fresh.written);
}

}  // namespace
}  // namespace corvane::history_testing
