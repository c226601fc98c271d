/*
 * Appends the records of one search to the SQLite price history and works out where that file
 * lives. AppendToHistory makes the folder, stamps all records with one time, then runs up to three
 * rounds of TryAppendWhileBusy. Each round retries TryAppend while it is busy; TryAppend hands
 * InsertRecords to WriteHistory as the change made inside its write transaction and turns the
 * resulting HistoryWrite into an Attempt. A round that finds the file damaged has it moved aside
 * by its identity, and the next round starts a new file. The path helpers read $XDG_DATA_HOME and
 * $HOME on each call.
 */
#include "app/history_store.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "app/history_fields.h"
#include "app/history_file.h"
#include "app/history_transaction.h"
#include "app/sqlite_handle.h"

namespace corvane {
namespace {

// Parameters 7 to 15 take kStoredFields in order, so this column list and that array must change
// together.
constexpr const char* kInsert =
    "INSERT INTO sightings (seen_at, source, keyword, sort, page, product_id, image_url, name, "
    "original_price, coupon, price_after_coupon, payment_count, region, original_url, coupon_url) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";

// The record fields bound to parameters 7 onward: field i goes to parameter 7 + i.
constexpr Field kStoredFields[kFieldCount] = {
    Field::kImageUrl,         Field::kName,         Field::kOriginalPrice, Field::kCoupon,
    Field::kPriceAfterCoupon, Field::kPaymentCount, Field::kRegion,        Field::kOriginalUrl,
    Field::kCouponUrl,
};

// One try's result together with what the caller does next: damaged leads to moving the file
// aside, busy to another try.
struct Attempt {
  HistoryOutcome outcome;
  bool damaged = false;                  // the file is damaged: move it aside and try again
  bool busy = false;                     // another connection held a lock it needed
  std::optional<FileIdentity> identity;  // of the file found damaged
};

Attempt Failed(int code, const std::string& why) {
  Attempt attempt;
  attempt.damaged = IsDamaged(code);
  // Masking to the primary code makes extended busy codes such as SQLITE_BUSY_RECOVERY count as
  // busy too.
  attempt.busy = (code & 0xff) == SQLITE_BUSY;
  attempt.outcome.message = "price history not saved: " + why;
  return attempt;
}

int InsertRecords(sqlite3* db, const HistorySearch& search,
                  const std::vector<ProductRecord>& records, const std::string& stamp,
                  std::string& why) {
  // One statement serves every row of the transaction.
  SqliteStatement insert = PrepareSqlite(db, kInsert, why);
  if (!insert) return sqlite3_extended_errcode(db);
  sqlite3_stmt* row = insert.get();
  for (const ProductRecord& record : records) {
    // Clearing the bindings matters: a record without a product id must store NULL in column 6,
    // not the previous record's id.
    sqlite3_reset(row);
    sqlite3_clear_bindings(row);
    BindText(row, 1, stamp);
    BindText(row, 2, search.source);
    BindText(row, 3, CutToCharacters(search.keyword, kHistoryTextChars));
    BindText(row, 4, CutToCharacters(search.sort, kHistoryTextChars));
    sqlite3_bind_int(row, 5, search.page);
    if (const std::string id = ProductIdOf(record); !id.empty()) {
      BindText(row, 6, CutToCharacters(id, kHistoryTextChars));
    }
    for (int i = 0; i < kFieldCount; ++i) {
      const Field field = kStoredFields[i];
      BindText(row, 7 + i, CutToCharacters(record[field], HistoryFieldBound(field)));
    }
    // The first failing row ends the loop; WriteChange rolls back the rows already inserted.
    if (const int code = sqlite3_step(row); code != SQLITE_DONE) {
      why = sqlite3_errmsg(db);
      return code;
    }
  }
  return SQLITE_OK;
}

Attempt TryAppend(const std::string& path, const HistorySearch& search,
                  const std::vector<ProductRecord>& records, const std::string& stamp,
                  const std::stop_token& stop) {
  // With create set, a missing file is started and a file of another kind is refused as kKind.
  const HistoryWrite write = WriteHistory(
      path, true,
      [&](sqlite3* db, std::string& why) { return InsertRecords(db, search, records, stamp, why); },
      stop);
  switch (write.step) {
    case HistoryWriteStep::kDone: {
      Attempt attempt;
      attempt.outcome.written = true;
      return attempt;
    }
    case HistoryWriteStep::kLock:
      return Failed(write.code, path + ": " + write.why);
    case HistoryWriteStep::kKind:
      return Failed(write.code, write.why);
    case HistoryWriteStep::kOpen:
      return Failed(write.code, "cannot open " + path + ": " + write.why);
    case HistoryWriteStep::kWrite:
      break;
  }
  // Once stop is requested, no lock is waited for, so a busy failure then is reported as the
  // program closing rather than as SQLite's message.
  const bool closing = stop.stop_requested() && (write.code & 0xff) == SQLITE_BUSY;
  Attempt attempt =
      Failed(write.code, path + ": " + (closing ? "the program is closing" : write.why));
  // Only a failed transaction carries the file's identity, which AppendToHistory needs before it
  // can move a damaged file aside.
  attempt.identity = write.identity;
  return attempt;
}

// TryAppend, again while it finds the file busy before the busy timeout has passed: SQLite gives
// up at once, without its busy wait, where waiting could deadlock or while another connection
// sets up the file's WAL index (seen among many writers on a file just made).
Attempt TryAppendWhileBusy(const std::string& path, const HistorySearch& search,
                           const std::vector<ProductRecord>& records, const std::string& stamp,
                           const std::stop_token& stop) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kHistoryBusyMilliseconds);
  for (;;) {
    Attempt attempt = TryAppend(path, search, records, stamp, stop);
    if (!attempt.busy || std::chrono::steady_clock::now() >= deadline) return attempt;
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // The predicate is never true, so this returns after 10 ms or at once when stop is requested:
    // a short pause between tries.
    woken.wait_for(lock, stop, std::chrono::milliseconds(10), [] { return false; });
    if (stop.stop_requested()) return attempt;
  }
}

// The user's folder for "~/..." in a setting; empty when $HOME is no absolute path.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  std::string folder = home;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// "<data folder>/Corvane/<name>"; empty when no data folder is known.
std::string DataFile(const char* name) {
  std::string folder;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    folder = data;
  } else if (const std::string home = HomeFolder(); !home.empty()) {
    folder = home + "/.local/share";
  } else {
    return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/Corvane/" + name;
}

}  // namespace

std::string DefaultHistoryPath() {
  return DataFile("history.sqlite3");
}

std::string DemoHistoryPath() {
  return DataFile("demo-history.sqlite3");
}

std::string HistoryPath(const HistoryOptions& options) {
  if (options.path.empty()) return DefaultHistoryPath();
  if (options.path.starts_with("~/")) {
    const std::string home = HomeFolder();
    // substr(1) keeps the slash: with $HOME "/home/u", "~/h.db" becomes "/home/u/h.db".
    return home.empty() ? std::string() : home + options.path.substr(1);
  }
  return options.path;
}

HistoryOutcome AppendToHistory(const std::string& path, const HistorySearch& search,
                               const std::vector<ProductRecord>& records,
                               std::chrono::system_clock::time_point when, std::stop_token stop) {
  // Nothing to store counts as written, with no message, and the file is not touched.
  if (records.empty()) return {true, {}};
  if (path.empty()) {
    return {false, "price history not saved: no data folder is known (set history/path)"};
  }
  // A bare file name has an empty parent, so no folder is made for it.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty()) {
    if (const std::string why = MakeHistoryFolder(folder); !why.empty()) {
      return {false, "price history not saved: " + why};
    }
  }
  const std::string stamp = HistoryTimeStamp(when);
  // The name the last damaged file was moved to, reported once a later round writes.
  std::string kept;
  // A damaged file is moved aside and the write goes to a new one; the rounds are bounded in case
  // the new file cannot be made sound either.
  for (int round = 0; round < 3; ++round) {
    Attempt attempt = TryAppendWhileBusy(path, search, records, stamp, stop);
    if (!attempt.damaged) {
      if (attempt.outcome.written && !kept.empty()) {
        attempt.outcome.message = "the price history file was damaged: it is kept as " + kept +
                                  " and a new one was started";
      }
      return attempt.outcome;
    }
    // Without the identity of the file found damaged, nothing is moved aside.
    if (!attempt.identity) return attempt.outcome;
    const MoveAside aside = MoveDamagedAside(path, *attempt.identity, stop);
    if (!aside.why.empty()) {
      return {false, "price history not saved: the file " + path + " is damaged and " + aside.why};
    }
    // When nothing was moved and no reason was given, the next round simply tries the path again.
    if (aside.moved) kept = aside.aside;
  }
  // Reached only when all three rounds found the file damaged.
  return {false, "price history not saved: " + path + " stays damaged"};
}

HistoryOutcome RecordSearch(const HistoryOptions& options, const HistorySearch& search,
                            const std::vector<ProductRecord>& records, std::stop_token stop) {
  if (!options.enabled) return {};
  return AppendToHistory(HistoryPath(options), search, records, std::chrono::system_clock::now(),
                         std::move(stop));
}

}  // namespace corvane
