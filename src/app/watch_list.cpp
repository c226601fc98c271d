/*
 * Keeps the user's watched products in the price history database and decides, for each check of a
 * product, whether its price is news. AddWatch copies a product's newest sighting into the watches
 * table, ReadWatchList reads every row under a shared folder lock and one read transaction, and
 * RemoveWatch deletes one row. A check runs in two steps: SettleWatches re-reads each watch inside
 * a write transaction, runs Decide on the new sighting, and stores the prices and, for news, a
 * telling hold; once the news is told, RecordTelling records the told price and drops that hold.
 * JudgeWatch runs the same Decide without writing.
 */
#include "app/watch_list.h"

#include <filesystem>

#include "app/history_fields.h"
#include "app/history_file.h"
#include "app/history_schema.h"
#include "app/history_transaction.h"
#include "app/sqlite_handle.h"
#include "sources/deals.h"
#include "sources/decimal_difference.h"

namespace corvane {
namespace {

// The column names here are the ones EntryOf reads by name, so a column renamed in one place and
// not the other stops a debug build; callers append a WHERE or ORDER BY clause.
constexpr const char* kSelectWatches =
    "SELECT product_id, name, source, keyword, sort, url, target_price, added_at, last_price, "
    "last_checked_at, last_coupon_known, told_price, told_coupon_known, telling_until "
    "FROM watches";

// Two sightings with the same seen_at are told apart by id, so the row inserted last counts as the
// newest.
constexpr const char* kLatestSighting =
    "SELECT name, source, keyword, sort, original_url, original_price, price_after_coupon, coupon "
    "FROM sightings WHERE product_id = ?1 ORDER BY seen_at DESC, id DESC LIMIT 1";

// A watch added again keeps what its checks learnt: the last price and when it was added. With a
// target, nothing is told yet; without one, a drop is measured from what it was measured from
// before (or the last price checked).
constexpr const char* kUpsert =
    "INSERT INTO watches (product_id, name, source, keyword, sort, url, target_price, added_at, "
    "last_price, last_coupon_known, told_price, told_coupon_known) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, CASE WHEN ?7 IS NULL THEN ?9 END, ?10) "
    "ON CONFLICT(product_id) DO UPDATE SET name = excluded.name, source = excluded.source, "
    "keyword = excluded.keyword, sort = excluded.sort, url = excluded.url, "
    "target_price = excluded.target_price, "
    "told_price = CASE WHEN excluded.target_price IS NULL THEN coalesce(watches.told_price, "
    "watches.last_price, excluded.last_price) END, "
    "told_coupon_known = CASE WHEN watches.told_price IS NOT NULL THEN watches.told_coupon_known "
    "WHEN watches.last_price IS NOT NULL THEN watches.last_coupon_known "
    "ELSE excluded.last_coupon_known END, "
    "last_coupon_known = CASE WHEN watches.last_price IS NULL THEN excluded.last_coupon_known "
    "ELSE watches.last_coupon_known END, "
    "last_price = coalesce(watches.last_price, excluded.last_price)";

// A missing price is bound as SQL NULL, not as empty text, so the IS NULL and coalesce tests in
// the statements see it as absent.
void BindPrice(sqlite3_stmt* statement, int index, const std::optional<std::string>& price) {
  if (price) {
    BindText(statement, index, *price);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

// NULL text columns such as last_checked_at or telling_until read as empty strings; the coupon
// flags read as true for any nonzero value.
WatchEntry EntryOf(const NamedColumns& row) {
  WatchEntry entry;
  entry.id = row.Text("product_id");
  entry.name = row.Text("name");
  entry.source = row.Text("source");
  entry.keyword = row.Text("keyword");
  entry.sort = row.Text("sort");
  entry.url = row.Text("url");
  entry.target = row.MaybeText("target_price");
  entry.added_at = row.Text("added_at");
  entry.last_price = row.MaybeText("last_price");
  entry.last_checked_at = row.Text("last_checked_at");
  entry.last_coupon_known = row.Int("last_coupon_known") != 0;
  entry.told_price = row.MaybeText("told_price");
  entry.told_coupon_known = row.Int("told_coupon_known") != 0;
  entry.telling_until = row.Text("telling_until");
  return entry;
}

// The entries `sql` (kSelectWatches and a condition) selects, `id` bound to ?1 when not empty.
int SelectEntries(sqlite3* db, const std::string& sql, const std::string& id,
                  std::vector<WatchEntry>& entries, std::string& why) {
  // PrepareSqlite gives only the reason, so the code comes from the connection's extended error
  // code.
  SqliteStatement select = PrepareSqlite(db, sql, why);
  if (!select) return sqlite3_extended_errcode(db);
  if (!id.empty()) BindText(select.get(), 1, id);
  const NamedColumns row(select.get());
  int code = SQLITE_OK;
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW) entries.push_back(EntryOf(row));
  // Any result other than SQLITE_DONE after the rows is an error, reported with the connection's
  // message.
  if (code == SQLITE_DONE) return SQLITE_OK;
  why = sqlite3_errmsg(db);
  return code;
}

// The reason a use of the history failed, for the user.
std::string Problem(const std::string& path, int code, const std::string& why) {
  // IsDamaged looks only at the primary code, so extended codes of the corrupt kind are caught
  // here too.
  if (IsDamaged(code)) {
    return "the price history file " + path + " is damaged (" + why +
           "); the next search keeps it aside and starts a new one";
  }
  return "cannot use the price history " + path + ": " + why;
}

// Makes `change` in a write transaction on the history file at `path`, which must exist (see
// WriteHistory). Returns an empty string, or why it failed.
std::string InWriteTransaction(const std::string& path, const HistoryChange& change) {
  const HistoryWrite write = WriteHistory(path, false, change);
  if (write.step == HistoryWriteStep::kDone) return {};
  return Problem(path, write.code, write.why);
}

bool Exists(const std::string& path) {
  // An empty path, or one whose existence cannot be checked, counts as absent.
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

// True when figure `a` is below figure `b`.
bool Below(const std::string& a, const std::string& b) {
  return CompareDecimal(a, b) == std::strong_ordering::less;
}

// A price kept with a watch.
struct KeptPrice {
  std::optional<std::string> price;
  bool coupon_known = false;
};

// What a check's sighting makes of a watch: the verdict (its `notify` before any hold), and the
// prices to keep.
struct Decision {
  WatchVerdict verdict;
  KeptPrice last;
  KeptPrice told;
};

// Worked example with a target of 100, last 120 with its coupon known, nothing told, and a
// sighting of 95 with its coupon known: base is last, so previous is 120 and drop is 25; the
// target is met and nothing was told, so notify is true, while told stays empty until
// RecordTelling accepts it.
Decision Decide(const WatchEntry& entry, const std::optional<WatchSighting>& seen) {
  Decision d;
  d.last = {entry.last_price, entry.last_coupon_known};
  d.told = {entry.told_price, entry.told_coupon_known};
  WatchVerdict& v = d.verdict;
  v.target = entry.target;
  // Without a target a drop is measured from the price told (at first, the last one seen).
  const KeptPrice base = v.target ? d.last : (d.told.price ? d.told : d.last);
  v.previous = base.price;
  // With no sighting, or a price that is not a figure, the kept prices are left as they were and
  // the verdict carries only the target and previous price.
  if (!seen || !PriceOf(seen->price)) return d;
  const std::string& price = seen->price;
  const KeptPrice now{price, seen->coupon_known};
  // A price without its coupon never settles one with it: the coupon may still be there.
  if (!now.coupon_known && d.last.price && d.last.coupon_known) return d;
  d.last = now;
  // Prices are compared only when both have the same coupon knowledge; otherwise there is no drop.
  const bool like = base.price && base.coupon_known == now.coupon_known;
  // If the subtraction gives no figure, drop stays empty, which counts as no drop below.
  if (like && Below(price, *base.price)) v.drop = SubtractDecimal(*base.price, price).value_or("");
  if (v.target) {
    // A target met is news once, and again at each lower price while it stays met.
    v.alert = !Below(*v.target, price);
    if (!v.alert) {
      // A price above the target clears the told price, so the next time the target is met is news
      // again.
      d.told = {};
    } else if (!d.told.price) {
      v.notify = true;
    } else if (d.told.coupon_known == now.coupon_known) {
      // Example: told 95, seen 90, both with the coupon known, gives notify; seen 95 again does
      // not.
      v.notify = Below(price, *d.told.price);
    } else if (now.coupon_known) {
      d.told = now;  // a coupon first found is no news
    }
  } else {
    v.alert = !v.drop.empty();
    v.notify = v.alert;
    // The base stays while a drop is untold, and otherwise follows the price (up, or to the
    // first price whose coupon is known).
    if (!v.alert) d.told = now;
  }
  return d;
}

}  // namespace

// A record counts as knowing its coupon when it has either a coupon or a price after coupon.
bool WatchCouponKnown(const ProductRecord& record) {
  return !record[Field::kCoupon].empty() || !record[Field::kPriceAfterCoupon].empty();
}

WatchList ReadWatchList(const std::string& path) {
  WatchList list;
  // A missing file gives an empty list with no error.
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
  // One read transaction covers the facts check and the select, so both see the same state of the
  // file.
  if (code == SQLITE_OK) code = ExecSqlite(db.get(), "BEGIN", why);
  if (code == SQLITE_OK) code = ReadHistoryFacts(db.get(), facts, why);
  if (code == SQLITE_OK && facts.kind == HistoryFileKind::kHistory) {
    code = SelectEntries(db.get(), std::string(kSelectWatches) + " ORDER BY added_at, rowid", {},
                         list.entries, why);
  } else if (code == SQLITE_OK) {
    // An empty problem leaves code at SQLITE_OK and gives an empty list with no error.
    why = HistoryKindProblem(facts);  // a new or older file has no watch list yet
    if (!why.empty()) code = SQLITE_ERROR;
  }
  if (db) {
    std::string ignored;
    // The read transaction is ended whenever a connection was opened, even after a failure, and
    // its result is ignored.
    ExecSqlite(db.get(), "COMMIT", ignored);
  }
  if (code != SQLITE_OK) {
    // Rows read before a failure are dropped, so the caller gets either the whole list or an
    // error.
    list.entries.clear();
    list.error = Problem(path, code, why);
  }
  return list;
}

WatchAdded AddWatch(const std::string& path, const std::string& id,
                    const std::optional<std::string>& target,
                    std::chrono::system_clock::time_point when) {
  WatchAdded added;
  // The target is checked before the file is touched, so a bad figure is reported even without a
  // history.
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
    // No sighting leaves found false, and the empty reason becomes not_found after the
    // transaction.
    if (code == SQLITE_DONE) return SQLITE_OK;  // not found: nothing to write
    if (code != SQLITE_ROW) {
      why = sqlite3_errmsg(db);
      return code;
    }
    found = true;
    const NamedColumns sighting(latest.get());
    ProductRecord seen;
    seen[Field::kOriginalPrice] = sighting.Text("original_price");
    seen[Field::kPriceAfterCoupon] = sighting.Text("price_after_coupon");
    seen[Field::kCoupon] = sighting.Text("coupon");
    // The stored price is the buyer's price from the sighting's three price fields; empty becomes
    // NULL below.
    const Text price = BuyerPrice(seen);
    SqliteStatement upsert = PrepareSqlite(db, kUpsert, why);
    if (!upsert) return sqlite3_extended_errcode(db);
    BindText(upsert.get(), 1, id);
    BindText(upsert.get(), 2, sighting.Text("name"));
    BindText(upsert.get(), 3, sighting.Text("source"));
    BindText(upsert.get(), 4, sighting.Text("keyword"));
    BindText(upsert.get(), 5, sighting.Text("sort"));
    BindText(upsert.get(), 6, sighting.Text("original_url"));
    BindPrice(upsert.get(), 7, target);
    BindText(upsert.get(), 8, HistoryTimeStamp(when));
    BindPrice(upsert.get(), 9, price.empty() ? std::nullopt : std::optional<std::string>(price));
    sqlite3_bind_int(upsert.get(), 10, WatchCouponKnown(seen) ? 1 : 0);
    if (code = sqlite3_step(upsert.get()); code != SQLITE_DONE) {
      why = sqlite3_errmsg(db);
      return code;
    }
    std::vector<WatchEntry> entries;
    code =
        SelectEntries(db, std::string(kSelectWatches) + " WHERE product_id = ?1", id, entries, why);
    // The row is read back because the upsert may keep older last and told prices, so the entry
    // returned is what was actually stored.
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
    // The number of rows the DELETE just removed; zero means the product was not watched.
    removed = sqlite3_changes(db);
    return SQLITE_OK;
  });
  if (!error.empty()) return WatchRemoval::kFailed;
  return removed > 0 ? WatchRemoval::kRemoved : WatchRemoval::kNotWatched;
}

WatchVerdict JudgeWatch(const WatchEntry& entry, const std::optional<WatchSighting>& seen) {
  return Decide(entry, seen).verdict;
}

std::vector<WatchVerdict> SettleWatches(const std::string& path,
                                        const std::vector<WatchObservation>& observations,
                                        bool telling, std::chrono::system_clock::time_point now) {
  // Verdicts stay index-aligned with observations, including for skipped or failed ones.
  std::vector<WatchVerdict> verdicts(observations.size());
  if (observations.empty()) return verdicts;
  const std::string now_stamp = HistoryTimeStamp(now);
  const std::string hold_stamp = HistoryTimeStamp(now + kWatchTellingHold);
  const std::string error = InWriteTransaction(path, [&](sqlite3* db, std::string& why) {
    for (std::size_t i = 0; i < observations.size(); ++i) {
      const WatchObservation& seen = observations[i];
      std::vector<WatchEntry> entries;
      // Each watch is read inside the write transaction, so Decide sees the state other checks
      // have committed.
      int code = SelectEntries(db, std::string(kSelectWatches) + " WHERE product_id = ?1", seen.id,
                               entries, why);
      if (code != SQLITE_OK) return code;
      if (entries.empty()) {  // removed meanwhile
        verdicts[i] = {};
        continue;
      }
      const WatchEntry& entry = entries.front();
      Decision decision = Decide(entry, seen.seen);
      WatchVerdict& verdict = decision.verdict;
      const std::string fetched = HistoryTimeStamp(seen.fetched_at);
      // An older page never puts its price back over a newer one's.
      if (!entry.last_checked_at.empty() && fetched < entry.last_checked_at) {
        verdict.stale = true;
        verdict.notify = false;
        verdicts[i] = std::move(verdict);
        continue;
      }
      std::string hold = entry.telling_until;
      // Example: a hold until 12:05 read at 12:00 means another check took the news, so this one
      // stays silent and keeps that hold.
      if (!telling || hold > now_stamp) verdict.notify = false;  // another check is telling it
      // The new hold runs kWatchTellingHold past now and is both returned and stored, so
      // RecordTelling can later clear only this hold.
      if (verdict.notify) hold = verdict.telling = hold_stamp;
      SqliteStatement update = PrepareSqlite(
          db,
          "UPDATE watches SET last_price = ?2, last_coupon_known = ?3, last_checked_at = ?4, "
          "told_price = ?5, told_coupon_known = ?6, telling_until = ?7, "
          "name = coalesce(?8, name), url = coalesce(?9, url) WHERE product_id = ?1",
          why);
      if (!update) return sqlite3_extended_errcode(db);
      BindText(update.get(), 1, seen.id);
      BindPrice(update.get(), 2, decision.last.price);
      sqlite3_bind_int(update.get(), 3, decision.last.coupon_known ? 1 : 0);
      BindText(update.get(), 4, fetched);
      BindPrice(update.get(), 5, decision.told.price);
      sqlite3_bind_int(update.get(), 6, decision.told.coupon_known ? 1 : 0);
      BindPrice(update.get(), 7, hold.empty() ? std::nullopt : std::optional(hold));
      // Parameters left unbound are NULL, so coalesce keeps the stored name and url when the
      // sighting has none.
      if (seen.seen && !seen.seen->name.empty()) BindText(update.get(), 8, seen.seen->name);
      if (seen.seen && !seen.seen->url.empty()) BindText(update.get(), 9, seen.seen->url);
      if (code = sqlite3_step(update.get()); code != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return code;
      }
      verdicts[i] = std::move(verdict);
    }
    return SQLITE_OK;
  });
  // One failure replaces every verdict with the error, including those decided before it.
  if (!error.empty()) {
    for (WatchVerdict& verdict : verdicts) {
      verdict = {};
      verdict.error = error;
    }
  }
  return verdicts;
}

std::string RecordTelling(const std::string& path, const std::vector<WatchTold>& told,
                          std::chrono::system_clock::time_point) {
  if (told.empty()) return {};
  return InWriteTransaction(path, [&](sqlite3* db, std::string& why) {
    for (const WatchTold& one : told) {
      // A drop told is what the next is measured from; the hold goes, when it is still this one.
      SqliteStatement update = PrepareSqlite(
          db,
          "UPDATE watches SET told_price = CASE WHEN ?2 THEN ?3 ELSE told_price END, "
          "told_coupon_known = CASE WHEN ?2 THEN ?4 ELSE told_coupon_known END, "
          "telling_until = CASE WHEN telling_until = ?5 THEN NULL ELSE telling_until END "
          "WHERE product_id = ?1",
          why);
      if (!update) return sqlite3_extended_errcode(db);
      BindText(update.get(), 1, one.id);
      // Only accepted news moves the told price and coupon flag; the hold is handled either way.
      sqlite3_bind_int(update.get(), 2, one.accepted ? 1 : 0);
      BindText(update.get(), 3, one.seen.price);
      sqlite3_bind_int(update.get(), 4, one.seen.coupon_known ? 1 : 0);
      // A hold that no longer matches belongs to a later check and is left in place.
      BindText(update.get(), 5, one.telling);
      if (const int code = sqlite3_step(update.get()); code != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return code;
      }
    }
    return SQLITE_OK;
  });
}

}  // namespace corvane
