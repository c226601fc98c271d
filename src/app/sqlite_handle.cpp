#include "app/sqlite_handle.h"

#include "app/history_store.h"

namespace corvane {

int OpenSqlite(const std::string& path, int flags, SqliteDb& db, std::string& why) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  SqliteDb owned(raw);
  if (code != SQLITE_OK) {
    why = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
    return code;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kHistoryBusyMilliseconds);
  db = std::move(owned);
  return SQLITE_OK;
}

int ExecSqlite(sqlite3* db, const char* sql, std::string& why) {
  char* message = nullptr;
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (code != SQLITE_OK) why = message != nullptr ? message : sqlite3_errstr(code);
  sqlite3_free(message);
  return code;
}

SqliteStatement PrepareSqlite(sqlite3* db, std::string_view sql, std::string& why) {
  sqlite3_stmt* raw = nullptr;
  const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  if (code != SQLITE_OK) why = sqlite3_errmsg(db);
  return SqliteStatement(raw);
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int index) {
  const auto* text = sqlite3_column_text(statement, index);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
}

}  // namespace corvane
