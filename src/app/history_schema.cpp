#include "app/history_schema.h"

#include "app/history_store.h"
#include "app/sqlite_handle.h"

namespace corvane {
namespace {

// Version 1: what every search shows.
constexpr const char* kSightings = R"sql(
CREATE TABLE sightings (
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
CREATE INDEX sightings_by_product ON sightings(product_id);
CREATE INDEX sightings_by_time ON sightings(seen_at);
)sql";

// Version 2: the watch list, a product at most once. Prices are kept as the figures seen, so that
// they compare exactly. "IF NOT EXISTS": a file set back to version 1 by hand keeps its list.
constexpr const char* kWatches = R"sql(
CREATE TABLE IF NOT EXISTS watches (
  product_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  source TEXT NOT NULL,
  keyword TEXT NOT NULL,
  sort TEXT NOT NULL,
  url TEXT NOT NULL,
  target_price TEXT,
  added_at TEXT NOT NULL,
  last_price TEXT,
  last_checked_at TEXT,
  notified_price TEXT
);
)sql";

// Version 3: a price is kept with whether its coupon was known (looked up, or given by the page),
// so that a drop compares like with like; the price last told (or found without a drop) is what a
// drop is measured from; and a check telling a drop holds it for a while, so that no other check
// tells it too. Version 2's notified price (told while a target is met) becomes the told price,
// and a watch without a target is told its last price checked.
constexpr const char* kWatchesToVersion3 = R"sql(
ALTER TABLE watches RENAME COLUMN notified_price TO told_price;
ALTER TABLE watches ADD COLUMN told_coupon_known INTEGER NOT NULL DEFAULT 0;
ALTER TABLE watches ADD COLUMN last_coupon_known INTEGER NOT NULL DEFAULT 0;
ALTER TABLE watches ADD COLUMN telling_until TEXT;
UPDATE watches SET last_coupon_known = (last_checked_at IS NOT NULL);
UPDATE watches SET told_price = last_price WHERE target_price IS NULL;
UPDATE watches SET told_coupon_known = last_coupon_known;
PRAGMA user_version = 3;
)sql";

// The one row of `sql`'s first two integer columns. Returns SQLITE_OK or the failing code.
int ReadTwo(sqlite3* db, const char* sql, int& first, int& second, std::string& why) {
  SqliteStatement statement = PrepareSqlite(db, sql, why);
  if (!statement) return sqlite3_extended_errcode(db);
  const int code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) {
    why = sqlite3_errmsg(db);
    return code;
  }
  first = sqlite3_column_int(statement.get(), 0);
  second = sqlite3_column_count(statement.get()) > 1 ? sqlite3_column_int(statement.get(), 1) : 0;
  return SQLITE_OK;
}

// The watch list as this version keeps it, on a file that has version 2's or none. A file set back
// to an older version by hand keeps its list as it is.
int BringWatchesUpToDate(sqlite3* db, std::string& why) {
  int code = ExecSqlite(db, kWatches, why);
  int version_two = 0;
  int unused = 0;
  if (code == SQLITE_OK) {
    code = ReadTwo(db,
                   "SELECT count(*) FROM pragma_table_info('watches') "
                   "WHERE name = 'notified_price'",
                   version_two, unused, why);
  }
  if (code != SQLITE_OK) return code;
  return ExecSqlite(db, version_two == 1 ? kWatchesToVersion3 : "PRAGMA user_version = 3", why);
}

}  // namespace

int ReadHistoryFacts(sqlite3* db, HistoryFileFacts& facts, std::string& why) {
  int unused = 0;
  int code = ReadTwo(db, "PRAGMA user_version", facts.version, unused, why);
  if (code != SQLITE_OK) return code;
  int tables = 0;
  int sightings = 0;
  code = ReadTwo(db,
                 "SELECT count(*), count(CASE WHEN name = 'sightings' THEN 1 END) "
                 "FROM sqlite_master WHERE type = 'table'",
                 tables, sightings, why);
  if (code != SQLITE_OK) return code;
  if (facts.version == kHistorySchemaVersion && sightings == 1) {
    facts.kind = HistoryFileKind::kHistory;
  } else if (facts.version >= 1 && facts.version < kHistorySchemaVersion && sightings == 1) {
    facts.kind = HistoryFileKind::kOlder;
  } else if (facts.version > kHistorySchemaVersion && sightings == 1) {
    facts.kind = HistoryFileKind::kNewer;
  } else if (facts.version == 0 && tables == 0) {
    facts.kind = HistoryFileKind::kEmpty;
  } else {
    facts.kind = HistoryFileKind::kForeign;
  }
  return SQLITE_OK;
}

std::string HistoryKindProblem(const HistoryFileFacts& facts) {
  switch (facts.kind) {
    case HistoryFileKind::kNewer:
      return "the file is of a newer version (" + std::to_string(facts.version) +
             ") than this program writes (" + std::to_string(kHistorySchemaVersion) + ")";
    case HistoryFileKind::kForeign:
      return "the file is another program's database, not a price history";
    case HistoryFileKind::kHistory:
    case HistoryFileKind::kOlder:
    case HistoryFileKind::kEmpty:
      break;
  }
  return {};
}

int CreateHistoryTables(sqlite3* db, std::string& why) {
  const int code = ExecSqlite(db, kSightings, why);
  return code == SQLITE_OK ? BringWatchesUpToDate(db, why) : code;
}

int PrepareHistoryForWriting(sqlite3* db, std::string& why) {
  HistoryFileFacts facts;
  const int code = ReadHistoryFacts(db, facts, why);
  if (code != SQLITE_OK) return code;
  switch (facts.kind) {
    case HistoryFileKind::kHistory:
      return SQLITE_OK;
    case HistoryFileKind::kEmpty:
      return CreateHistoryTables(db, why);
    case HistoryFileKind::kOlder:
      // Version 1 lacks the watch list, version 2 what the watch list keeps since.
      return BringWatchesUpToDate(db, why);
    case HistoryFileKind::kNewer:
    case HistoryFileKind::kForeign:
      break;
  }
  why = HistoryKindProblem(facts);
  return SQLITE_ERROR;
}

}  // namespace corvane
