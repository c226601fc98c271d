#include "app/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "app/history_fields.h"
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

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// "<path>.damaged-20261213T211405Z" (with "-2", "-3", ... when that is taken).
std::string AsideName(const std::string& path) {
  const std::string stamp = HistoryTimeStamp(std::chrono::system_clock::now());
  std::string compact;
  for (char c : stamp.substr(0, 19)) {
    if (c != '-' && c != ':') compact += c;
  }
  const std::string base = path + ".damaged-" + compact + "Z";
  std::string name = base;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(name, error) && n < 1000; ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

}  // namespace

std::optional<FileIdentity> IdentityAt(const std::string& path) {
  struct stat found {};
  if (::stat(path.c_str(), &found) != 0) return std::nullopt;
  return FileIdentity{found.st_dev, found.st_ino};
}

std::optional<HistoryFolderLock> HistoryFolderLock::Take(const std::string& path, Kind kind,
                                                         std::stop_token stop, std::string& why,
                                                         const std::function<bool()>& unneeded) {
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot open the folder " + folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  HistoryFolderLock lock(fd);
  const int operation = (kind == Kind::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  // flock has no timeout of its own: try, and pause between tries, as SQLite's busy wait does.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kHistoryBusyMilliseconds);
  for (int tries = 0;; ++tries) {
    if (::flock(fd, operation) == 0) return lock;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      why = "cannot lock the folder " + folder + ": " + std::strerror(errno);
      return std::nullopt;
    }
    if (unneeded && unneeded()) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) {
      why = "the folder " + folder + " stayed locked by another program";
      return std::nullopt;
    }
    if (!Pause(stop, std::chrono::milliseconds(tries < 5 ? 2 : 20))) {
      why = "the program is closing";
      return std::nullopt;
    }
  }
}

HistoryFolderLock::HistoryFolderLock(HistoryFolderLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

HistoryFolderLock::~HistoryFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

MoveAside MoveDamagedAside(const std::string& path, const FileIdentity& damaged,
                           std::stop_token stop) {
  MoveAside result;
  // Another program may have moved it already, and started a new file that is in use.
  if (IdentityAt(path) != damaged) return result;
  const auto replaced = [&] { return IdentityAt(path) != damaged; };
  std::optional<HistoryFolderLock> lock = HistoryFolderLock::Take(
      path, HistoryFolderLock::Kind::kExclusive, stop, result.why, replaced);
  if (!lock) return result;
  if (IdentityAt(path) != damaged) return result;
  const std::string aside = AsideName(path);
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    result.why = "cannot move it aside: " + std::string(std::strerror(errno));
    return result;
  }
  // Its journal files belong to it: left at the path they would be taken for a new file's.
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    ::rename((path + journal).c_str(), (aside + journal).c_str());
  }
  result.moved = true;
  result.aside = aside;
  return result;
}

}  // namespace corvane
