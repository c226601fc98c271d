#include "app/sqlite_handle.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "app/history_store.h"

namespace corvane {

struct BusyWait {
  std::stop_token stop;
  std::chrono::steady_clock::time_point since;
  std::mutex mutex;
  std::condition_variable_any woken;  // only a stop request wakes it early
};

namespace {

// SQLite's busy handler: true (wait and try again) until the busy timeout has passed since the
// lock was first found taken, or until a stop is requested.
int WaitWhileBusy(void* context, int calls) {
  using namespace std::chrono;
  auto& wait = *static_cast<BusyWait*>(context);
  const auto now = steady_clock::now();
  if (calls == 0) wait.since = now;
  const auto left = milliseconds(kHistoryBusyMilliseconds) - (now - wait.since);
  if (wait.stop.stop_requested() || left <= steady_clock::duration::zero()) return 0;
  // Short steps first, as the lock is mostly held for a moment; never past the timeout.
  const auto step = std::min<steady_clock::duration>(left, milliseconds(calls < 5 ? 2 : 20));
  std::unique_lock lock(wait.mutex);
  wait.woken.wait_for(lock, wait.stop, step, [] { return false; });
  return wait.stop.stop_requested() ? 0 : 1;
}

// `path` as SQLite must get it to take it as a file name: relative paths begin with "./", so
// that no value reads as a URI ("file:x").
std::string PlainFileName(const std::string& path) {
  if (path.starts_with('/')) return path;
  return "./" + path;
}

// A URI naming the file at `path` (made absolute), every byte but the unreserved ones and '/'
// percent-encoded, with `query` after it.
std::string FileUri(const std::string& path, std::string_view query) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(path, error).string();
  if (error) absolute = path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : absolute) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xf];
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

}  // namespace

SqliteDb::SqliteDb() = default;
SqliteDb::~SqliteDb() = default;
SqliteDb::SqliteDb(SqliteDb&&) noexcept = default;
SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
  db_.reset();  // closed before the wait it may call into goes
  wait_ = std::move(other.wait_);
  db_ = std::move(other.db_);
  return *this;
}

int OpenSqlite(const std::string& path, int flags, SqliteDb& db, std::string& why,
               std::stop_token stop) {
  auto wait = std::make_unique<BusyWait>();
  wait->stop = std::move(stop);
  sqlite3* raw = nullptr;
  const int code =
      sqlite3_open_v2(PlainFileName(path).c_str(), &raw, flags & ~SQLITE_OPEN_URI, nullptr);
  std::unique_ptr<sqlite3, SqliteCloser> owned(raw);
  if (code != SQLITE_OK) {
    why = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
    return code;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_handler(raw, WaitWhileBusy, wait.get());
  db = SqliteDb();
  db.wait_ = std::move(wait);
  db.db_ = std::move(owned);
  return SQLITE_OK;
}

int OpenSqliteImmutable(const std::string& path, SqliteDb& db, std::string& why) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(FileUri(path, "immutable=1").c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::unique_ptr<sqlite3, SqliteCloser> owned(raw);
  if (code != SQLITE_OK) {
    why = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
    return code;
  }
  sqlite3_extended_result_codes(raw, 1);
  db = SqliteDb();
  db.db_ = std::move(owned);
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

NamedColumns::NamedColumns(sqlite3_stmt* statement) : statement_(statement) {
  const int count = sqlite3_column_count(statement);
  for (int i = 0; i < count; ++i) names_.emplace_back(sqlite3_column_name(statement, i));
}

int NamedColumns::Index(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return static_cast<int>(i);
  }
  assert(!"no column of that name");
  return -1;
}

std::string NamedColumns::Text(std::string_view name) const {
  return ColumnText(statement_, Index(name));
}

std::optional<std::string> NamedColumns::MaybeText(std::string_view name) const {
  const int index = Index(name);
  if (sqlite3_column_type(statement_, index) == SQLITE_NULL) return std::nullopt;
  return ColumnText(statement_, index);
}

int NamedColumns::Int(std::string_view name) const {
  return sqlite3_column_int(statement_, Index(name));
}

}  // namespace corvane
