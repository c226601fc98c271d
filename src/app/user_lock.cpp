#include "app/user_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "app/history_store.h"

namespace corvane {
namespace {

// Waits `step` or until `stop` is requested; false when it was.
bool Pause(const std::stop_token& stop, std::chrono::milliseconds step) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  woken.wait_for(lock, stop, step, [] { return false; });
  return !stop.stop_requested();
}

// Closes a descriptor at the end of a scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The lock folder, opened; made for the user alone when missing. -1 with the reason in `why` when
// it cannot be made or opened, or is not the user's alone.
int OpenLockFolder(std::string& why) {
  const std::string folder = UserLockFolder();
  if (folder.empty()) {
    why = "no folder is known for the lock files (HOME is not set)";
    return -1;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why = "cannot make the lock folder " + folder + ": " + std::strerror(errno);
    return -1;
  }
  // Not through a link: the folder itself must be the user's.
  Descriptor opened{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  struct stat found {};
  if (opened.fd < 0 || ::fstat(opened.fd, &found) != 0) {
    why = "cannot open the lock folder " + folder + ": " + std::strerror(errno);
    return -1;
  }
  if (found.st_uid != ::geteuid()) {
    why = "the lock folder " + folder + " belongs to another user";
    return -1;
  }
  if ((found.st_mode & 077) != 0 && ::fchmod(opened.fd, 0700) != 0) {
    why = "cannot make the lock folder " + folder + " the user's alone: " + std::strerror(errno);
    return -1;
  }
  return std::exchange(opened.fd, -1);
}

// "<folder device>-<folder inode>-<hash of the name>.lock" for the file at `path`; empty with
// the reason in `why` when its folder cannot be found. A hash collision only makes two files
// share a lock.
std::string LockFileName(const std::string& path, std::string& why) {
  const std::filesystem::path file(path);
  std::string folder = file.parent_path().string();
  if (folder.empty()) folder = ".";
  struct stat found {};
  if (::stat(folder.c_str(), &found) != 0) {
    why = "cannot find the folder " + folder + ": " + std::strerror(errno);
    return {};
  }
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char c : file.filename().string()) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  char name[80];
  std::snprintf(
      name, sizeof name, "%llx-%llx-%016llx.lock", static_cast<unsigned long long>(found.st_dev),
      static_cast<unsigned long long>(found.st_ino), static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

std::string UserLockFolder() {
  const std::string history = DefaultHistoryPath();
  if (history.empty()) return {};
  return (std::filesystem::path(history).parent_path() / "locks").string();
}

std::optional<UserLock> UserLock::Take(const std::string& path, Kind kind,
                                       std::chrono::milliseconds wait, std::stop_token stop,
                                       std::string& why, const std::function<bool()>& unneeded) {
  const std::string name = LockFileName(path, why);
  if (name.empty()) return std::nullopt;
  Descriptor folder{OpenLockFolder(why)};
  if (folder.fd < 0) return std::nullopt;
  const int fd = ::openat(folder.fd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why =
        "cannot open the lock file " + UserLockFolder() + "/" + name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  UserLock lock(fd);
  const int operation = (kind == Kind::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  // flock has no timeout of its own: try, and pause between tries, as SQLite's busy wait does.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (int tries = 0;; ++tries) {
    if (::flock(fd, operation) == 0) return lock;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      why = "cannot lock " + path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    if (unneeded && unneeded()) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) {
      why = path + " stayed locked by another program";
      return std::nullopt;
    }
    if (!Pause(stop, std::chrono::milliseconds(tries < 5 ? 2 : 20))) {
      why = "the program is closing";
      return std::nullopt;
    }
  }
}

UserLock::UserLock(UserLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UserLock::~UserLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

}  // namespace corvane
