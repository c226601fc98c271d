// Small owners of SQLite's handles, for the price history.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace corvane {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteCloser>;

// Opens `path` with `flags` (SQLITE_OPEN_*) and the history's busy timeout. Returns the result
// code; `db` holds the handle only on SQLITE_OK, and `why` the reason otherwise.
int OpenSqlite(const std::string& path, int flags, SqliteDb& db, std::string& why);

// Runs `sql` (one or more statements without results). Returns the result code; `why` holds the
// reason when it is not SQLITE_OK.
int ExecSqlite(sqlite3* db, const char* sql, std::string& why);

// Compiles `sql`; an empty statement when it fails, with the reason in `why`.
SqliteStatement PrepareSqlite(sqlite3* db, std::string_view sql, std::string& why);

// Binds UTF-8 `text` (copied) to parameter `index` (from 1).
int BindText(sqlite3_stmt* statement, int index, std::string_view text);

// Column `index` of the current row as text; empty for NULL.
std::string ColumnText(sqlite3_stmt* statement, int index);

// True for the result codes that say the file is no database or a damaged one.
inline bool IsDamaged(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace corvane
