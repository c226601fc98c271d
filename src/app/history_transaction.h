// The one way a change is written to the history file: under the file's shared lock, what the
// file is read before anything changes, WAL on, one IMMEDIATE transaction that first brings the
// tables up to this program's version, then the change, then the commit.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "app/history_file.h"

namespace corvane {

// A change to make inside the write transaction on `db`. Returns SQLITE_OK, or the failing code
// with the reason in `why`.
using HistoryChange = std::function<int(sqlite3* db, std::string& why)>;

// How far a write got when it failed.
enum class HistoryWriteStep {
  kDone,   // written and committed
  kLock,   // the folder lock could not be taken (code SQLITE_BUSY)
  kKind,   // the file holds another kind of file (code SQLITE_ERROR); only with `create`
  kOpen,   // SQLite could not open the file
  kWrite,  // the transaction failed and was rolled back; a newer or foreign file is SQLITE_ERROR
};

struct HistoryWrite {
  HistoryWriteStep step = HistoryWriteStep::kDone;
  int code = SQLITE_OK;
  std::string why;                       // the reason, when not kDone
  std::optional<FileIdentity> identity;  // of the file opened (kWrite and kDone)
};

// Makes `change` in one write transaction on the history file at `path`. With `create` a missing
// or empty file is started (owner-only, as HistoryFileMode) and a file of another kind is left
// untouched (kKind); without it the file must exist. While another connection holds a lock it
// needs it waits up to the busy timeout, and not at all once `stop` is requested. On any failure
// the file is left as it was.
HistoryWrite WriteHistory(const std::string& path, bool create, const HistoryChange& change,
                          std::stop_token stop = {});

}  // namespace corvane
