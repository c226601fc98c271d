// Small owners of SQLite's handles, for the price history.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteCloser>;

struct BusyWait;  // what a connection waits on while another holds the file's lock

// One connection and the wait it makes while another connection holds the lock it needs.
class SqliteDb {
 public:
  SqliteDb();
  ~SqliteDb();
  SqliteDb(SqliteDb&&) noexcept;
  SqliteDb& operator=(SqliteDb&&) noexcept;

  sqlite3* get() const { return db_.get(); }
  explicit operator bool() const { return db_ != nullptr; }

 private:
  friend int OpenSqlite(const std::string&, int, SqliteDb&, std::string&, std::stop_token);
  friend int OpenSqliteImmutable(const std::string&, SqliteDb&, std::string&);
  std::unique_ptr<BusyWait> wait_;  // outlives db_: SQLite calls into it until the close
  std::unique_ptr<sqlite3, SqliteCloser> db_;
};

// Opens the file at `path` with `flags` (SQLITE_OPEN_*, never as a URI: a relative path is read
// from the current folder, "file:x" included). While another connection holds the lock it needs,
// it waits up to the history's busy timeout, and gives up at once when `stop` is requested.
// Returns the result code; `db` holds the handle only on SQLITE_OK, and `why` the reason otherwise.
int OpenSqlite(const std::string& path, int flags, SqliteDb& db, std::string& why,
               std::stop_token stop = {});

// Opens the file at `path` read-only as a file nobody changes (SQLite's immutable mode: no lock,
// no -shm, no -wal), for a history in a folder nobody can write. Returns as OpenSqlite.
int OpenSqliteImmutable(const std::string& path, SqliteDb& db, std::string& why);

// Runs `sql` (one or more statements without results). Returns the result code; `why` holds the
// reason when it is not SQLITE_OK.
int ExecSqlite(sqlite3* db, const char* sql, std::string& why);

// Compiles `sql`; an empty statement when it fails, with the reason in `why`.
SqliteStatement PrepareSqlite(sqlite3* db, std::string_view sql, std::string& why);

// Binds UTF-8 `text` (copied) to parameter `index` (from 1).
int BindText(sqlite3_stmt* statement, int index, std::string_view text);

// Column `index` of the current row as text; empty for NULL.
std::string ColumnText(sqlite3_stmt* statement, int index);

// The columns of a statement's rows read by the names its SELECT gives them, so that a query and
// its reader cannot drift apart by a position. Naming a column the statement lacks is a mistake
// in the program: it stops a debug build and reads as NULL otherwise.
class NamedColumns {
 public:
  explicit NamedColumns(sqlite3_stmt* statement);

  // Column `name` of the current row as text; empty for NULL.
  std::string Text(std::string_view name) const;
  // Column `name` of the current row as text; nullopt for NULL.
  std::optional<std::string> MaybeText(std::string_view name) const;
  // Column `name` of the current row as a whole number; 0 for NULL.
  int Int(std::string_view name) const;

 private:
  int Index(std::string_view name) const;
  sqlite3_stmt* statement_;
  std::vector<std::string> names_;
};

// True for the result codes that say the file is no database or a damaged one.
inline bool IsDamaged(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace corvane
