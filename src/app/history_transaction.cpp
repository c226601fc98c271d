#include "app/history_transaction.h"

#include <fcntl.h>
#include <unistd.h>

#include "app/history_schema.h"
#include "app/sqlite_handle.h"

namespace corvane {
namespace {

HistoryWrite Failed(HistoryWriteStep step, int code, std::string why) {
  HistoryWrite write;
  write.step = step;
  write.code = code;
  write.why = std::move(why);
  return write;
}

// The database's kind, read in a transaction of its own. Returns SQLITE_OK or the failing code.
int ReadFacts(sqlite3* db, HistoryFileFacts& facts, std::string& why) {
  int code = ExecSqlite(db, "BEGIN", why);
  if (code == SQLITE_OK) code = ReadHistoryFacts(db, facts, why);
  std::string ignored;
  ExecSqlite(db, code == SQLITE_OK ? "COMMIT" : "ROLLBACK", ignored);
  return code;
}

// The transaction proper, on a connection open on the file: what the file is is read before
// anything in it changes, so that another program's database is left as it was.
int WriteChange(sqlite3* db, const HistoryChange& change, std::string& why) {
  HistoryFileFacts facts;
  int code = ReadFacts(db, facts, why);
  if (code != SQLITE_OK) return code;
  if (why = HistoryKindProblem(facts); !why.empty()) return SQLITE_ERROR;
  // WAL lets readers and one writer at a time work at once; the busy wait queues the writers.
  code = ExecSqlite(db, "PRAGMA journal_mode = WAL", why);
  // IMMEDIATE: the write lock from the start, so that what is read is what the write builds on.
  if (code == SQLITE_OK) code = ExecSqlite(db, "BEGIN IMMEDIATE", why);
  if (code != SQLITE_OK) return code;
  // Again inside the write transaction, so that two first writers do not both create the tables
  // (or bring an older file up to date).
  code = PrepareHistoryForWriting(db, why);
  if (code == SQLITE_OK) code = change(db, why);
  if (code == SQLITE_OK) code = ExecSqlite(db, "COMMIT", why);
  if (code != SQLITE_OK) {
    std::string ignored;
    ExecSqlite(db, "ROLLBACK", ignored);
  }
  return code;
}

// Starts a missing history file as an empty one that only the user can read: SQLite takes an
// empty file for a new database and gives its -wal and -shm the same mode. A file made meanwhile
// by another writer is kept; any other failure is left for the open to report.
void StartOwnerOnlyFile(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kHistoryFileMode);
  if (fd >= 0) ::close(fd);
}

}  // namespace

HistoryWrite WriteHistory(const std::string& path, bool create, const HistoryChange& change,
                          std::stop_token stop) {
  std::string why;
  // Held while the file is open, so that nobody moves it aside under this write.
  const std::optional<HistoryFolderLock> lock =
      HistoryFolderLock::Take(path, HistoryFolderLock::Kind::kShared, stop, why);
  if (!lock) return Failed(HistoryWriteStep::kLock, SQLITE_BUSY, why);
  int flags = SQLITE_OPEN_READWRITE;
  if (create) {
    // A user's own file at the path is not a damaged history: it is left untouched.
    const FileContent content = ContentAt(path);
    if (content == FileContent::kOther) {
      return Failed(HistoryWriteStep::kKind, SQLITE_ERROR, OtherKindOfFile(path));
    }
    if (content == FileContent::kNothing) StartOwnerOnlyFile(path);
    flags |= SQLITE_OPEN_CREATE;
  }
  SqliteDb db;
  int code = OpenSqlite(path, flags, db, why, stop);
  if (code != SQLITE_OK) return Failed(HistoryWriteStep::kOpen, code, why);
  HistoryWrite write;
  // The file just opened: nobody renames it while its lock is held.
  write.identity = IdentityAt(path);
  code = WriteChange(db.get(), change, why);
  if (code != SQLITE_OK) {
    write.step = HistoryWriteStep::kWrite;
    write.code = code;
    write.why = why;
  }
  return write;
}

}  // namespace corvane
