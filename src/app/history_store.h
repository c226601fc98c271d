// The price history: every record a search showed, appended to a SQLite file that the windows and
// any number of corvane-cli runs may write at the same time (WAL mode, a busy timeout). The schema
// is documented in README.md; its version is kept in the file's user_version.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "results/product_record.h"
#include "sources/source_config.h"

namespace corvane {

// Version 2 added the watch list to version 1's sightings; version 3 keeps with each watched
// price whether its coupon was known, and what was told.
inline constexpr int kHistorySchemaVersion = 3;

// How long a writer waits for another to finish before it gives up.
inline constexpr int kHistoryBusyMilliseconds = 5000;

// The default history file: "<data folder>/Corvane/history.sqlite3", the folder being
// $XDG_DATA_HOME when that is an absolute path, else $HOME/.local/share. Returns an empty string
// when neither names a folder.
std::string DefaultHistoryPath();

// The demonstration's own history file, beside the default one:
// "<data folder>/Corvane/demo-history.sqlite3". Empty when no data folder is known.
std::string DemoHistoryPath();

// The history file of `options`: its path when set, with a leading "~/" standing for $HOME (an
// empty string when $HOME is no absolute path), else DefaultHistoryPath().
std::string HistoryPath(const HistoryOptions& options);

// Where a set of records was seen.
struct HistorySearch {
  std::string source;   // the word of its source (SourceWord)
  std::string keyword;  // UTF-8
  std::string sort;     // the sort word; empty for a source without one
  int page = 1;
};

// How a write went. `message` is one line for the user, empty when there is nothing to say: why
// nothing was written, or (with `written`) that a damaged file was moved aside.
struct HistoryOutcome {
  bool written = false;
  std::string message;
};

// Appends one row per record to the history file at `path` (created, with its folder, when
// missing), all in one transaction, stamped `when`, each field cut to HistoryFieldBound. A
// damaged SQLite file (never a file of another kind) is renamed to "<path>.damaged-<time>" (only
// that file, and only while no reader or writer has it open) and a new one started. Never throws; a
// failure (no folder, read-only, full disk, locked past the busy timeout, a newer schema, another
// program's database, a file that is no database) is told in the outcome and leaves the file as it
// was, byte for byte. Once `stop` is requested it waits for no lock: a write that would have to is
// rolled back and told as not saved.
HistoryOutcome AppendToHistory(const std::string& path, const HistorySearch& search,
                               const std::vector<ProductRecord>& records,
                               std::chrono::system_clock::time_point when,
                               std::stop_token stop = {});

// AppendToHistory to HistoryPath(options) when the history is enabled; an outcome with nothing
// to say when it is not.
HistoryOutcome RecordSearch(const HistoryOptions& options, const HistorySearch& search,
                            const std::vector<ProductRecord>& records, std::stop_token stop = {});

}  // namespace corvane
