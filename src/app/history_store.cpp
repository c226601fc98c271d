#include "app/history_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/history_fields.h"
#include "app/sqlite_handle.h"

namespace corvane {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS sightings (
  id INTEGER PRIMARY KEY,
  seen_at TEXT NOT NULL,
  source TEXT NOT NULL,
  keyword TEXT NOT NULL,
  sort TEXT NOT NULL,
  page INTEGER NOT NULL,
  product_id TEXT,
  image_url TEXT NOT NULL,
  name TEXT NOT NULL,
  original_price TEXT NOT NULL,
  coupon TEXT NOT NULL,
  price_after_coupon TEXT NOT NULL,
  payment_count TEXT NOT NULL,
  region TEXT NOT NULL,
  original_url TEXT NOT NULL,
  coupon_url TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS sightings_by_product ON sightings(product_id);
CREATE INDEX IF NOT EXISTS sightings_by_time ON sightings(seen_at);
PRAGMA user_version = 1;
)sql";

constexpr const char* kInsert =
    "INSERT INTO sightings (seen_at, source, keyword, sort, page, product_id, image_url, name, "
    "original_price, coupon, price_after_coupon, payment_count, region, original_url, coupon_url) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";

constexpr Field kStoredFields[kFieldCount] = {
    Field::kImageUrl,         Field::kName,         Field::kOriginalPrice, Field::kCoupon,
    Field::kPriceAfterCoupon, Field::kPaymentCount, Field::kRegion,        Field::kOriginalUrl,
    Field::kCouponUrl,
};

struct Attempt {
  HistoryOutcome outcome;
  bool damaged = false;  // the file is no history database: move it aside and try again
};

Attempt Failed(int code, const std::string& why) {
  Attempt attempt;
  attempt.damaged = IsDamaged(code);
  attempt.outcome.message = "price history not saved: " + why;
  return attempt;
}

// The schema's version in `db`, creating the tables in a new file; inside the write transaction,
// so that two first writers do not both create them. Returns SQLITE_OK or the failing code.
int PrepareSchema(sqlite3* db, std::string& why) {
  SqliteStatement version = PrepareSqlite(db, "PRAGMA user_version", why);
  if (!version) return sqlite3_extended_errcode(db);
  int code = sqlite3_step(version.get());
  if (code != SQLITE_ROW) {
    why = sqlite3_errmsg(db);
    return code;
  }
  const int found = sqlite3_column_int(version.get(), 0);
  version.reset();
  if (found == kHistorySchemaVersion) return SQLITE_OK;
  if (found > kHistorySchemaVersion) {
    why = "the file is of a newer version (" + std::to_string(found) +
          ") than this program writes (" + std::to_string(kHistorySchemaVersion) + ")";
    return SQLITE_ERROR;
  }
  SqliteStatement tables =
      PrepareSqlite(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", why);
  if (!tables) return sqlite3_extended_errcode(db);
  code = sqlite3_step(tables.get());
  if (code != SQLITE_ROW) {
    why = sqlite3_errmsg(db);
    return code;
  }
  if (sqlite3_column_int(tables.get(), 0) != 0) {
    why = "the file is another program's database, not a price history";
    return SQLITE_ERROR;
  }
  tables.reset();
  return ExecSqlite(db, kSchema, why);
}

int InsertRecords(sqlite3* db, const HistorySearch& search,
                  const std::vector<ProductRecord>& records, const std::string& stamp,
                  std::string& why) {
  SqliteStatement insert = PrepareSqlite(db, kInsert, why);
  if (!insert) return sqlite3_extended_errcode(db);
  sqlite3_stmt* row = insert.get();
  for (const ProductRecord& record : records) {
    sqlite3_reset(row);
    sqlite3_clear_bindings(row);
    BindText(row, 1, stamp);
    BindText(row, 2, search.source);
    BindText(row, 3, search.keyword);
    BindText(row, 4, search.sort);
    sqlite3_bind_int(row, 5, search.page);
    if (const std::string id = ProductIdOf(record); !id.empty()) BindText(row, 6, id);
    for (int i = 0; i < kFieldCount; ++i) BindText(row, 7 + i, record[kStoredFields[i]]);
    if (const int code = sqlite3_step(row); code != SQLITE_DONE) {
      why = sqlite3_errmsg(db);
      return code;
    }
  }
  return SQLITE_OK;
}

Attempt TryAppend(const std::string& path, const HistorySearch& search,
                  const std::vector<ProductRecord>& records, const std::string& stamp) {
  SqliteDb db;
  std::string why;
  int code = OpenSqlite(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db, why);
  if (code != SQLITE_OK) return Failed(code, "cannot open " + path + ": " + why);
  // WAL lets readers and one writer at a time work at once; the busy timeout queues the writers.
  code = ExecSqlite(db.get(), "PRAGMA journal_mode = WAL", why);
  if (code == SQLITE_OK) code = ExecSqlite(db.get(), "BEGIN IMMEDIATE", why);
  if (code != SQLITE_OK) return Failed(code, path + ": " + why);
  code = PrepareSchema(db.get(), why);
  if (code == SQLITE_OK) code = InsertRecords(db.get(), search, records, stamp, why);
  if (code == SQLITE_OK) code = ExecSqlite(db.get(), "COMMIT", why);
  if (code != SQLITE_OK) {
    std::string ignored;
    ExecSqlite(db.get(), "ROLLBACK", ignored);
    return Failed(code, path + ": " + why);
  }
  Attempt attempt;
  attempt.outcome.written = true;
  return attempt;
}

// "<path>.damaged-20261213T211405Z" (with "-2", "-3", ... when that is taken).
std::string AsideName(const std::string& path) {
  std::string stamp = HistoryTimeStamp(std::chrono::system_clock::now());
  std::string compact;
  for (char c : stamp.substr(0, 19)) {
    if (c != '-' && c != ':') compact += c;
  }
  const std::string base = path + ".damaged-" + compact + "Z";
  std::string name = base;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(name, error) && n < 1000; ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

// Renames the damaged file at `path` (and its journal files) aside, holding a lock on it so that
// two writers that both found it damaged move it once: the second finds a new file at `path` and
// leaves it. Returns the new name, an empty string when another writer moved it first, or nullopt
// with the reason in `why`.
std::optional<std::string> MoveAside(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();  // gone already: another writer moved it
  std::optional<std::string> moved;
  struct stat held {};
  struct stat now {};
  if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0) {
    if (::stat(path.c_str(), &now) != 0 || now.st_ino != held.st_ino || now.st_dev != held.st_dev) {
      moved = std::string();
    } else {
      const std::string aside = AsideName(path);
      if (::rename(path.c_str(), aside.c_str()) == 0) {
        for (const char* journal : {"-wal", "-shm"}) {
          ::rename((path + journal).c_str(), (aside + journal).c_str());
        }
        moved = aside;
      } else {
        why = "the file " + path + " is damaged and cannot be moved aside";
      }
    }
  } else {
    why = "the file " + path + " is damaged and cannot be locked";
  }
  ::close(fd);
  return moved;
}

}  // namespace

std::string DefaultHistoryPath() {
  std::string folder;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    folder = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/Corvane/history.sqlite3";
}

std::string HistoryPath(const HistoryOptions& options) {
  return options.path.empty() ? DefaultHistoryPath() : options.path;
}

HistoryOutcome AppendToHistory(const std::string& path, const HistorySearch& search,
                               const std::vector<ProductRecord>& records,
                               std::chrono::system_clock::time_point when) {
  if (records.empty()) return {true, {}};
  if (path.empty()) {
    return {false, "price history not saved: no data folder is known (set history/path)"};
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      return {false, "price history not saved: cannot create the folder " + folder.string() + ": " +
                         error.message()};
    }
  }
  const std::string stamp = HistoryTimeStamp(when);
  std::string kept;
  // A damaged file is moved aside and the write goes to a new one; the rounds are bounded in case
  // the new file cannot be made sound either.
  for (int round = 0; round < 3; ++round) {
    Attempt attempt = TryAppend(path, search, records, stamp);
    if (!attempt.damaged) {
      if (attempt.outcome.written && !kept.empty()) {
        attempt.outcome.message = "the price history file was damaged: it is kept as " + kept +
                                  " and a new one was started";
      }
      return attempt.outcome;
    }
    std::string why;
    const std::optional<std::string> aside = MoveAside(path, why);
    if (!aside) return {false, "price history not saved: " + why};
    if (!aside->empty()) kept = *aside;
  }
  return {false, "price history not saved: " + path + " stays damaged"};
}

HistoryOutcome RecordSearch(const HistoryOptions& options, const HistorySearch& search,
                            const std::vector<ProductRecord>& records) {
  if (!options.enabled) return {};
  return AppendToHistory(HistoryPath(options), search, records, std::chrono::system_clock::now());
}

}  // namespace corvane
