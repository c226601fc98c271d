// What a database file is to the price history, told before anything in it is changed, and the
// history's tables.
#pragma once

#include <sqlite3.h>

#include <string>

namespace corvane {

enum class HistoryFileKind {
  kHistory,  // a price history of the version this program writes
  kOlder,    // a price history of an older version, which a write brings up to date in place
  kEmpty,    // no tables yet: a new file
  kNewer,    // a price history of a newer version
  kForeign,  // another program's database
};

struct HistoryFileFacts {
  HistoryFileKind kind = HistoryFileKind::kEmpty;
  int version = 0;  // the file's user_version
};

// Reads what the database open in `db` is, changing nothing. Returns SQLITE_OK with `facts`
// filled, or the failing code (a damaged file's included) with the reason in `why`.
int ReadHistoryFacts(sqlite3* db, HistoryFileFacts& facts, std::string& why);

// Why a file of `facts` is neither read nor written as a history; empty for kHistory, kOlder and
// kEmpty.
std::string HistoryKindProblem(const HistoryFileFacts& facts);

// Creates the history's tables and indexes and sets its version, in the transaction open on `db`.
// Returns SQLITE_OK or the failing code, with the reason in `why`.
int CreateHistoryTables(sqlite3* db, std::string& why);

// Makes the file open on `db`, inside the write transaction open on it, a history of the version
// this program writes: a new file gets the tables, an older history the tables it lacks (its rows
// stay as they are). Returns SQLITE_OK, or the failing code with the reason in `why` (a newer
// history or another program's database is SQLITE_ERROR and left unchanged).
int PrepareHistoryForWriting(sqlite3* db, std::string& why);

}  // namespace corvane
