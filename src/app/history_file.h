// The history file among the programs that use it at once: a lock on its folder that every
// reader and writer respects, and the moving aside of a damaged file, only the one found damaged
// and only while nobody uses it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace corvane {

// A file as the file system knows it, whatever its name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`; nullopt when there is none.
std::optional<FileIdentity> IdentityAt(const std::string& path);

// A lock on the folder of a history file (flock on the folder itself, so that it needs no file
// of its own and works in a read-only folder). Readers and writers hold it shared while they
// have the file open; moving a file aside holds it exclusively, so nobody has the file open then.
class HistoryFolderLock {
 public:
  enum class Kind { kShared, kExclusive };

  // Takes the lock on the folder of `path`, waiting up to the history's busy timeout while a
  // lock of the other kind is held. nullopt when it could not be taken in that time, when `stop`
  // was requested, or when the folder cannot be opened, the reason then in `why`; nullopt with
  // `why` empty as soon as `unneeded` (when given) says the lock is no longer wanted.
  static std::optional<HistoryFolderLock> Take(const std::string& path, Kind kind,
                                               std::stop_token stop, std::string& why,
                                               const std::function<bool()>& unneeded = {});

  HistoryFolderLock(HistoryFolderLock&& other) noexcept;
  HistoryFolderLock& operator=(HistoryFolderLock&&) = delete;
  ~HistoryFolderLock();

 private:
  explicit HistoryFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// How moving a damaged file aside went.
struct MoveAside {
  bool moved = false;  // this call renamed it
  std::string aside;   // the name it is kept under, when moved
  std::string why;     // when neither this call nor another could move it, the reason
};

// Renames the history file at `path` (with its -wal, -shm and -journal) to
// "<path>.damaged-<UTC time>", but only while it is still the file `damaged` and, under the
// exclusive folder lock, nobody has it open. Finding another file at `path` (another program
// moved the damaged one first) is no failure: nothing is renamed and `why` stays empty.
MoveAside MoveDamagedAside(const std::string& path, const FileIdentity& damaged,
                           std::stop_token stop);

}  // namespace corvane
