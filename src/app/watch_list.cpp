#include "app/watch_list.h"

#include <filesystem>
#include <functional>

#include "app/history_fields.h"
#include "app/history_file.h"
#include "app/history_schema.h"
#include "app/sqlite_handle.h"
#include "sources/deals.h"
#include "sources/decimal_difference.h"

namespace corvane {
namespace {

constexpr const char* kSelectWatches =
    "SELECT product_id, name, source, keyword, sort, url, target_price, added_at, last_price, "
    "last_checked_at FROM watches";

constexpr const char* kLatestSighting =
    "SELECT name, source, keyword, sort, original_url, original_price, price_after_coupon "
    "FROM sightings WHERE product_id = ?1 ORDER BY seen_at DESC, id DESC LIMIT 1";

// A watch added again keeps what its checks learnt: the last price and when it was added.
constexpr const char* kUpsert =
    "INSERT INTO watches (product_id, name, source, keyword, sort, url, target_price, added_at, "
    "last_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
    "ON CONFLICT(product_id) DO UPDATE SET name = excluded.name, source = excluded.source, "
    "keyword = excluded.keyword, sort = excluded.sort, url = excluded.url, "
    "target_price = excluded.target_price, notified_price = NULL, "
    "last_price = coalesce(watches.last_price, excluded.last_price)";

using Work = std::function<int(sqlite3*, std::string&)>;

std::optional<std::string> ColumnPrice(sqlite3_stmt* row, int index) {
  if (sqlite3_column_type(row, index) == SQLITE_NULL) return std::nullopt;
  return ColumnText(row, index);
}

void BindPrice(sqlite3_stmt* statement, int index, const std::optional<std::string>& price) {
  if (price) {
    BindText(statement, index, *price);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

WatchEntry EntryOf(sqlite3_stmt* row) {
  WatchEntry entry;
  entry.id = ColumnText(row, 0);
  entry.name = ColumnText(row, 1);
  entry.source = ColumnText(row, 2);
  entry.keyword = ColumnText(row, 3);
  entry.sort = ColumnText(row, 4);
  entry.url = ColumnText(row, 5);
  entry.target = ColumnPrice(row, 6);
  entry.added_at = ColumnText(row, 7);
  entry.last_price = ColumnPrice(row, 8);
  entry.last_checked_at = ColumnText(row, 9);
  return entry;
}

// The entries `sql` (kSelectWatches and a condition) selects, `id` bound to ?1 when not empty.
int SelectEntries(sqlite3* db, const std::string& sql, const std::string& id,
                  std::vector<WatchEntry>& entries, std::string& why) {
  SqliteStatement select = PrepareSqlite(db, sql, why);
  if (!select) return sqlite3_extended_errcode(db);
  if (!id.empty()) BindText(select.get(), 1, id);
  int code = SQLITE_OK;
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW)
    entries.push_back(EntryOf(select.get()));
  if (code == SQLITE_DONE) return SQLITE_OK;
  why = sqlite3_errmsg(db);
  return code;
}

// The reason a use of the history failed, for the user.
std::string Problem(const std::string& path, int code, const std::string& why) {
  if (IsDamaged(code)) {
    return "the price history file " + path + " is damaged (" + why +
           "); the next search keeps it aside and starts a new one";
  }
  return "cannot use the price history " + path + ": " + why;
}

// Runs `work` in a write transaction on the history file at `path`, which must exist, with the
// file brought up to this program's version first, all under the shared folder lock. What the
// file is, is read before anything changes, so that another program's database is left alone.
// Returns an empty string, or why it failed.
std::string InWriteTransaction(const std::string& path, const Work& work) {
  std::string why;
  const std::optional<HistoryFolderLock> lock =
      HistoryFolderLock::Take(path, HistoryFolderLock::Kind::kShared, {}, why);
  if (!lock) return "cannot use the price history " + path + ": " + why;
  SqliteDb db;
  int code = OpenSqlite(path, SQLITE_OPEN_READWRITE, db, why);
  if (code != SQLITE_OK) return Problem(path, code, why);
  HistoryFileFacts facts;
  code = ExecSqlite(db.get(), "BEGIN", why);
  if (code == SQLITE_OK) code = ReadHistoryFacts(db.get(), facts, why);
  std::string ignored;
  ExecSqlite(db.get(), code == SQLITE_OK ? "COMMIT" : "ROLLBACK", ignored);
  if (code != SQLITE_OK) return Problem(path, code, why);
  if (std::string problem = HistoryKindProblem(facts); !problem.empty()) {
    return "cannot use the price history " + path + ": " + problem;
  }
  code = ExecSqlite(db.get(), "PRAGMA journal_mode = WAL", why);
  // IMMEDIATE: the write lock from the start, so that what is read is what the write builds on.
  if (code == SQLITE_OK) code = ExecSqlite(db.get(), "BEGIN IMMEDIATE", why);
  if (code != SQLITE_OK) return Problem(path, code, why);
  code = PrepareHistoryForWriting(db.get(), why);
  if (code == SQLITE_OK) code = work(db.get(), why);
  if (code == SQLITE_OK) code = ExecSqlite(db.get(), "COMMIT", why);
  if (code != SQLITE_OK) {
    ExecSqlite(db.get(), "ROLLBACK", ignored);
    return Problem(path, code, why);
  }
  return {};
}

bool Exists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

// True when figure `a` is below figure `b`.
bool Below(const std::string& a, const std::string& b) {
  return CompareDecimal(a, b) == std::strong_ordering::less;
}

}  // namespace

WatchList ReadWatchList(const std::string& path) {
  WatchList list;
  if (!Exists(path)) return list;
  std::string why;
  const std::optional<HistoryFolderLock> lock =
      HistoryFolderLock::Take(path, HistoryFolderLock::Kind::kShared, {}, why);
  if (!lock) {
    list.error = "cannot read the price history " + path + ": " + why;
    return list;
  }
  SqliteDb db;
  int code = OpenSqlite(path, SQLITE_OPEN_READONLY, db, why);
  HistoryFileFacts facts;
  if (code == SQLITE_OK) code = ExecSqlite(db.get(), "BEGIN", why);
  if (code == SQLITE_OK) code = ReadHistoryFacts(db.get(), facts, why);
  if (code == SQLITE_OK && facts.kind == HistoryFileKind::kHistory) {
    code = SelectEntries(db.get(), std::string(kSelectWatches) + " ORDER BY added_at, rowid", {},
                         list.entries, why);
  } else if (code == SQLITE_OK) {
    why = HistoryKindProblem(facts);  // a new or older file has no watch list yet
    if (!why.empty()) code = SQLITE_ERROR;
  }
  if (db) {
    std::string ignored;
    ExecSqlite(db.get(), "COMMIT", ignored);
  }
  if (code != SQLITE_OK) {
    list.entries.clear();
    list.error = Problem(path, code, why);
  }
  return list;
}

WatchAdded AddWatch(const std::string& path, const std::string& id,
                    const std::optional<std::string>& target,
                    std::chrono::system_clock::time_point when) {
  WatchAdded added;
  if (target && !PriceOf(*target)) {
    added.error = "the target price must be a figure such as 99.90, not \"" + *target + "\"";
    return added;
  }
  const std::string not_found = "product " + id +
                                " is not in the price history: search for it first (watch add "
                                "takes the id of a product a search has shown)";
  if (id.empty() || !Exists(path)) {
    added.error = not_found;
    return added;
  }
  bool found = false;
  added.error = InWriteTransaction(path, [&](sqlite3* db, std::string& why) {
    SqliteStatement latest = PrepareSqlite(db, kLatestSighting, why);
    if (!latest) return sqlite3_extended_errcode(db);
    BindText(latest.get(), 1, id);
    int code = sqlite3_step(latest.get());
    if (code == SQLITE_DONE) return SQLITE_OK;  // not found: nothing to write
    if (code != SQLITE_ROW) {
      why = sqlite3_errmsg(db);
      return code;
    }
    found = true;
    ProductRecord seen;
    seen[Field::kOriginalPrice] = ColumnText(latest.get(), 5);
    seen[Field::kPriceAfterCoupon] = ColumnText(latest.get(), 6);
    const Text price = BuyerPrice(seen);
    SqliteStatement upsert = PrepareSqlite(db, kUpsert, why);
    if (!upsert) return sqlite3_extended_errcode(db);
    BindText(upsert.get(), 1, id);
    for (int column = 0; column < 5; ++column) {
      BindText(upsert.get(), 2 + column, ColumnText(latest.get(), column));
    }
    BindPrice(upsert.get(), 7, target);
    BindText(upsert.get(), 8, HistoryTimeStamp(when));
    BindPrice(upsert.get(), 9, price.empty() ? std::nullopt : std::optional<std::string>(price));
    if (code = sqlite3_step(upsert.get()); code != SQLITE_DONE) {
      why = sqlite3_errmsg(db);
      return code;
    }
    std::vector<WatchEntry> entries;
    code =
        SelectEntries(db, std::string(kSelectWatches) + " WHERE product_id = ?1", id, entries, why);
    if (code == SQLITE_OK && !entries.empty()) added.entry = std::move(entries.front());
    return code;
  });
  if (added.error.empty() && !found) added.error = not_found;
  return added;
}

WatchRemoval RemoveWatch(const std::string& path, const std::string& id, std::string& error) {
  if (!Exists(path)) return WatchRemoval::kNotWatched;
  int removed = 0;
  error = InWriteTransaction(path, [&](sqlite3* db, std::string& why) {
    SqliteStatement remove = PrepareSqlite(db, "DELETE FROM watches WHERE product_id = ?1", why);
    if (!remove) return sqlite3_extended_errcode(db);
    BindText(remove.get(), 1, id);
    if (const int code = sqlite3_step(remove.get()); code != SQLITE_DONE) {
      why = sqlite3_errmsg(db);
      return code;
    }
    removed = sqlite3_changes(db);
    return SQLITE_OK;
  });
  if (!error.empty()) return WatchRemoval::kFailed;
  return removed > 0 ? WatchRemoval::kRemoved : WatchRemoval::kNotWatched;
}

WatchVerdict SettleWatch(const std::string& path, const std::string& id,
                         const std::optional<WatchSighting>& seen,
                         std::chrono::system_clock::time_point when) {
  WatchVerdict verdict;
  const bool priced = seen && PriceOf(seen->price).has_value();
  verdict.error = InWriteTransaction(path, [&](sqlite3* db, std::string& why) {
    SqliteStatement select = PrepareSqlite(
        db, "SELECT target_price, last_price, notified_price FROM watches WHERE product_id = ?1",
        why);
    if (!select) return sqlite3_extended_errcode(db);
    BindText(select.get(), 1, id);
    int code = sqlite3_step(select.get());
    if (code == SQLITE_DONE) return SQLITE_OK;  // removed meanwhile
    if (code != SQLITE_ROW) {
      why = sqlite3_errmsg(db);
      return code;
    }
    verdict.target = ColumnPrice(select.get(), 0);
    verdict.previous = ColumnPrice(select.get(), 1);
    std::optional<std::string> notified = ColumnPrice(select.get(), 2);
    std::optional<std::string> last = verdict.previous;
    if (priced) {
      const std::string& price = seen->price;
      last = price;
      if (verdict.target) {
        // A target met is news once, and again at each lower price while it stays met.
        verdict.alert = !Below(*verdict.target, price);
        verdict.notify = verdict.alert && (!notified || Below(price, *notified));
        if (!verdict.alert) notified.reset();
        if (verdict.notify) notified = price;
      } else {
        // The last price moves on with every check, so each drop is seen by one check only.
        verdict.alert = verdict.previous && Below(price, *verdict.previous);
        verdict.notify = verdict.alert;
      }
    }
    SqliteStatement update =
        PrepareSqlite(db,
                      "UPDATE watches SET last_price = ?2, last_checked_at = ?3, "
                      "notified_price = ?4, name = coalesce(?5, name), url = coalesce(?6, url) "
                      "WHERE product_id = ?1",
                      why);
    if (!update) return sqlite3_extended_errcode(db);
    BindText(update.get(), 1, id);
    BindPrice(update.get(), 2, last);
    BindText(update.get(), 3, HistoryTimeStamp(when));
    BindPrice(update.get(), 4, notified);
    if (seen && !seen->name.empty()) BindText(update.get(), 5, seen->name);
    if (seen && !seen->url.empty()) BindText(update.get(), 6, seen->url);
    if (code = sqlite3_step(update.get()); code != SQLITE_DONE) {
      why = sqlite3_errmsg(db);
      return code;
    }
    return SQLITE_OK;
  });
  if (!verdict.error.empty()) verdict.alert = verdict.notify = false;
  return verdict;
}

}  // namespace corvane
