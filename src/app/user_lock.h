// Locks that only the current user can take. A file that the user keeps (the settings, a price
// history) is locked through a lock file of its own in a folder made for the user alone (0700),
// never through the file's folder: another user who can read that folder cannot hold the lock
// and stop the user's programs.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace corvane {

// The folder of the user's lock files: "<data folder>/Corvane/locks" (see DefaultHistoryPath),
// the same for every program of the user whatever file it locks. Empty when no data folder is
// known.
std::string UserLockFolder();

class UserLock {
 public:
  enum class Kind { kShared, kExclusive };

  // Takes the lock of the file at `path` (which need not exist; its folder must), waiting up to
  // `wait` while a lock of the other kind is held. The lock file is named after the identity of
  // the folder and the file's name, so every path to one file takes the same lock. nullopt with
  // the reason in `why` when it could not be taken in that time, when `stop` was requested, or
  // when the lock folder cannot be made or is not the user's alone; nullopt with `why` empty as
  // soon as `unneeded` (when given) says the lock is no longer wanted.
  static std::optional<UserLock> Take(const std::string& path, Kind kind,
                                      std::chrono::milliseconds wait, std::stop_token stop,
                                      std::string& why, const std::function<bool()>& unneeded = {});

  UserLock(UserLock&& other) noexcept;
  UserLock& operator=(UserLock&&) = delete;
  ~UserLock();

 private:
  explicit UserLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace corvane
