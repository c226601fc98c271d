/*
 * Coordinates the history file with other programs that may use it at the same time. It makes
 * folders with private modes, reads a file's identity and change state from stat, tells SQLite
 * content by its first bytes, and wraps the shared and exclusive lock. MoveDamagedAside ties these
 * together: it compares the identity at the path with the damaged one before locking, while
 * waiting and again under the exclusive lock, and only then renames the file and its journal
 * files.
 */
#include "app/history_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "app/history_fields.h"
#include "app/history_store.h"

namespace corvane {
namespace {

// "<path>.damaged-20261213T211405Z" (with "-2", "-3", ... when that is taken).
std::string AsideName(const std::string& path) {
  const std::string stamp = HistoryTimeStamp(std::chrono::system_clock::now());
  std::string compact;
  // The first 19 characters are the date and time to the second; dropping '-' and ':' turns
  // "2026-12-13T21:14:05.123Z" into "20261213T211405", and Z is appended.
  for (char c : stamp.substr(0, 19)) {
    if (c != '-' && c != ':') compact += c;
  }
  const std::string base = path + ".damaged-" + compact + "Z";
  std::string name = base;
  std::error_code error;
  // Suffixes run from -2 upward; after 999 the last name tried is returned whether or not it
  // exists.
  for (int n = 2; std::filesystem::exists(name, error) && n < 1000; ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

}  // namespace

std::string MakeHistoryFolder(const std::string& folder) {
  // The missing folders, the deepest first; made from the top down.
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  // Walks up while the path is missing; the loop ends at the first folder that exists, at an empty
  // parent of a relative path, or at the root, whose parent is itself.
  for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, error);
       at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  // The folders are made from the top down, since mkdir makes only the last part of a path.
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    // Another writer may make it at the same moment: what counts is that it is a folder.
    if (::mkdir(at->c_str(), kHistoryFolderMode) != 0 && errno != EEXIST) {
      return "cannot create the folder " + at->string() + ": " + std::strerror(errno);
    }
  }
  // This also catches a plain file already standing at `folder`, which the EEXIST case lets
  // through.
  if (!std::filesystem::is_directory(folder, error)) {
    return "cannot create the folder " + folder + ": " +
           (error ? error.message() : std::string("a file of that name is in the way"));
  }
  return {};
}

std::optional<FileIdentity> IdentityAt(const std::string& path) {
  struct stat found {};
  if (::stat(path.c_str(), &found) != 0) return std::nullopt;
  return FileIdentity{found.st_dev, found.st_ino};
}

FileContent ContentAt(const std::string& path) {
  // SQLite's 16-byte header ends in a NUL byte, so the length is given explicitly.
  static constexpr std::string_view kHeader("SQLite format 3\0", 16);
  std::ifstream file(path, std::ios::binary);
  char start[kHeader.size()];
  file.read(start, static_cast<std::streamsize>(sizeof start));
  const auto read = static_cast<std::size_t>(file.gcount());
  if (read == 0) return FileContent::kNothing;
  // A short read is compared as a prefix, so a file cut short inside the header still counts as
  // SQLite.
  return kHeader.starts_with(std::string_view(start, read)) ? FileContent::kSqlite
                                                            : FileContent::kOther;
}

std::string OtherKindOfFile(const std::string& path) {
  return path +
         " holds another kind of file, not a price history (it was left as it is): set "
         "history/path to another file";
}

bool FileState::operator==(const FileState& other) const {
  const auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  // Both times are compared to the nanosecond, so a rewrite that keeps the size still shows as a
  // change.
  return identity == other.identity && size == other.size && same(modified, other.modified) &&
         same(changed, other.changed);
}

std::optional<FileState> StateAt(const std::string& path) {
  struct stat found {};
  if (::stat(path.c_str(), &found) != 0) return std::nullopt;
  return FileState{{found.st_dev, found.st_ino}, found.st_size, found.st_mtim, found.st_ctim};
}

std::optional<HistoryFolderLock> HistoryFolderLock::Take(const std::string& path, Kind kind,
                                                         std::stop_token stop, std::string& why,
                                                         const std::function<bool()>& unneeded) {
  // Waits at most kHistoryBusyMilliseconds for a lock of the other kind to be released.
  std::optional<UserLock> lock =
      UserLock::Take(path, kind, std::chrono::milliseconds(kHistoryBusyMilliseconds),
                     std::move(stop), why, unneeded);
  if (!lock) return std::nullopt;
  return HistoryFolderLock(std::move(*lock));
}

MoveAside MoveDamagedAside(const std::string& path, const FileIdentity& damaged,
                           std::stop_token stop) {
  MoveAside result;
  // Another program may have moved it already, and started a new file that is in use.
  if (IdentityAt(path) != damaged) return result;
  // Given as `unneeded`: a different file appearing at the path ends the wait, with `why` left
  // empty.
  const auto replaced = [&] { return IdentityAt(path) != damaged; };
  std::optional<HistoryFolderLock> lock = HistoryFolderLock::Take(
      path, HistoryFolderLock::Kind::kExclusive, stop, result.why, replaced);
  if (!lock) return result;
  // Checked again under the lock, since the file may have been replaced while the lock was
  // awaited.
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
