// The history file among the programs that use it at once: a lock that every reader and writer
// respects, and the moving aside of a damaged file, only the one found damaged
// and only while nobody uses it.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "app/user_lock.h"

namespace corvane {

// A shopper's history is the shopper's alone: the modes of the history file (SQLite gives its -wal
// and -shm the same) and of each folder the program makes for it.
inline constexpr mode_t kHistoryFileMode = 0600;
inline constexpr mode_t kHistoryFolderMode = 0700;

// Makes `folder` and the folders above it that are missing, each with kHistoryFolderMode; those
// that exist are left as they are. Returns an empty string, or why a folder could not be made.
std::string MakeHistoryFolder(const std::string& folder);

// A file as the file system knows it, whatever its name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`; nullopt when there is none.
std::optional<FileIdentity> IdentityAt(const std::string& path);

// The lock of a history file, a UserLock (app/user_lock.h) that only the user can take. Readers
// and writers hold it shared while they have the file open; moving a file aside holds it
// exclusively, so nobody has the file open then.
class HistoryFolderLock {
 public:
  using Kind = UserLock::Kind;

  // Takes the lock of the history file at `path`, waiting up to the history's busy timeout while
  // a lock of the other kind is held. nullopt when it could not be taken in that time, when
  // `stop` was requested, or when the lock file cannot be opened, the reason then in `why`;
  // nullopt with `why` empty as soon as `unneeded` (when given) says the lock is no longer wanted.
  static std::optional<HistoryFolderLock> Take(const std::string& path, Kind kind,
                                               std::stop_token stop, std::string& why,
                                               const std::function<bool()>& unneeded = {});

 private:
  explicit HistoryFolderLock(UserLock lock) : lock_(std::move(lock)) {}
  UserLock lock_;
};

// What a file holds, told by its first bytes.
enum class FileContent {
  kNothing,  // missing or empty: a new history starts there
  kSqlite,   // SQLite's header, or the start of it (a file cut short)
  kOther,    // another kind of file (a user's notes.txt): never ours to write or move
};

// What the file at `path` holds.
FileContent ContentAt(const std::string& path);

// The words for a file at `path` that holds another kind of file, to follow "not saved: " or
// "cannot read ...: ".
std::string OtherKindOfFile(const std::string& path);

// A file's state as far as a change to it shows: any write or replacement changes it.
struct FileState {
  FileIdentity identity;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileState& other) const;
};

// The state of the file at `path`; nullopt when there is none.
std::optional<FileState> StateAt(const std::string& path);

// How moving a damaged file aside went.
struct MoveAside {
  bool moved = false;  // this call renamed it
  std::string aside;   // the name it is kept under, when moved
  std::string why;     // when neither this call nor another could move it, the reason
};

// Renames the history file at `path` (with its -wal, -shm and -journal) to
// "<path>.damaged-<UTC time>", but only while it is still the file `damaged` and, under the
// exclusive lock, nobody has it open. Finding another file at `path` (another program
// moved the damaged one first) is no failure: nothing is renamed and `why` stays empty.
MoveAside MoveDamagedAside(const std::string& path, const FileIdentity& damaged,
                           std::stop_token stop);

}  // namespace corvane
