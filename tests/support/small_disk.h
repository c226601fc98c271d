// Folders a test cannot write: full or read-only disks, made with whatever rights the test has,
// and the user nobody for the superuser, whom file modes do not stop.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace corvane::testing_support {

// A small tmpfs mounted on a folder: a disk that fills up, or a read-only one. Mounting needs
// the right to mount; `mounted()` is false where there is none.
class SmallDisk {
 public:
  SmallDisk(const std::string& path, const std::string& size) : path_(path) {
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// While it lives, files written by this process stop growing at `bytes` (with the signal that
// would end the process ignored, so a write fails instead): a full disk where none can be
// mounted. `set()` is false when the limit could not be put in place.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (::getrlimit(RLIMIT_FSIZE, &saved_limit_) != 0) return;
    if (::sigaction(SIGXFSZ, &ignore, &saved_action_) != 0) return;
    rlimit small = saved_limit_;
    small.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (!set_) ::sigaction(SIGXFSZ, &saved_action_, nullptr);
  }
  ~FileSizeLimit() {
    if (!set_) return;
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    ::sigaction(SIGXFSZ, &saved_action_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool set() const { return set_; }

 private:
  rlimit saved_limit_{};
  struct sigaction saved_action_ {};
  bool set_ = false;
};

inline constexpr uid_t kNobody = 65534;

// For a process of the superuser: hands `folder` and all it holds to the user nobody and opens
// the folders above it (up to the temporary folder) for passing through; true when done. A
// process of any other user leaves everything as it is.
inline bool HandToNobody(const std::string& folder) {
  if (::geteuid() != 0) return true;
  const std::filesystem::path top = std::filesystem::temp_directory_path();
  for (std::filesystem::path up = std::filesystem::path(folder).parent_path();
       up.has_relative_path() && up != top && up != up.parent_path(); up = up.parent_path()) {
    struct stat held {};
    if (::stat(up.c_str(), &held) == 0) ::chmod(up.c_str(), (held.st_mode & 07777) | 0011);
  }
  bool handed = ::chown(folder.c_str(), kNobody, kNobody) == 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    handed = handed && ::lchown(entry.path().c_str(), kNobody, kNobody) == 0;
  }
  return handed && !error;
}

// While it lives, a process of the superuser acts on files as the user nobody (its effective user
// and group; every thread, as the C library switches them all), after HandToNobody(folder), with
// a data folder of nobody's own (XDG_DATA_HOME, where the program keeps its lock files). A
// process of any other user stays as it is. `acting()` is false when the switch failed.
class ActingAsNobody {
 public:
  explicit ActingAsNobody(const std::string& folder) {
    if (::geteuid() != 0) {
      acting_ = true;
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-nobody-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) return;
    data_home_ = pattern;
    if (!HandToNobody(data_home_) || !HandToNobody(folder)) return;
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_data_home_ = old;
    ::setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
    data_home_set_ = true;
    acting_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    switched_ = acting_;
  }
  ~ActingAsNobody() {
    if (switched_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
    if (data_home_set_ && old_data_home_) {
      ::setenv("XDG_DATA_HOME", old_data_home_->c_str(), 1);
    } else if (data_home_set_) {
      ::unsetenv("XDG_DATA_HOME");
    }
    if (data_home_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(data_home_, ignored);
  }
  ActingAsNobody(const ActingAsNobody&) = delete;
  ActingAsNobody& operator=(const ActingAsNobody&) = delete;
  bool acting() const { return acting_; }

 private:
  bool acting_ = false;
  bool switched_ = false;  // the saved user id is still the superuser's: the switch goes back
  std::string data_home_;
  bool data_home_set_ = false;
  std::optional<std::string> old_data_home_;
};

enum class Unwritable { kReadOnly, kFull };

// A folder that cannot be written, made by the strongest means the process has, so that the tests
// of full and read-only disks run wherever they run (as the superuser in a container without the
// right to mount, too):
//   - where it may mount: a tmpfs of `bytes` on the folder, remounted read-only for kReadOnly;
//   - else kFull: no file this process writes grows past `bytes` (RLIMIT_FSIZE);
//   - else kReadOnly: the folder's mode is 0500, and a superuser's process acts as nobody.
// Make it, put the test's files in the folder (a mount hides what was there before), then
// Break(); the folder is writable again after Mend() or at the end.
class UnwritableFolder {
 public:
  UnwritableFolder(std::string folder, Unwritable kind, std::size_t bytes)
      : folder_(std::move(folder)), kind_(kind), bytes_(bytes) {
    disk_ = std::make_unique<SmallDisk>(folder_, std::to_string(bytes_));
    if (!disk_->mounted()) disk_.reset();
  }
  ~UnwritableFolder() { Mend(); }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  // Makes the folder unwritable; false, with the test failed, when it could not be done.
  bool Break() {
    if (disk_ != nullptr) {
      if (kind_ == Unwritable::kReadOnly && !disk_->MakeReadOnly()) {
        ADD_FAILURE() << "cannot remount " << folder_ << " read-only";
        return false;
      }
      return true;
    }
    if (kind_ == Unwritable::kFull) {
      limit_ = std::make_unique<FileSizeLimit>(bytes_);
      if (!limit_->set()) ADD_FAILURE() << "cannot limit the size of files";
      return limit_->set();
    }
    nobody_ = std::make_unique<ActingAsNobody>(folder_);
    if (!nobody_->acting() || ::chmod(folder_.c_str(), 0500) != 0) {
      ADD_FAILURE() << "cannot make " << folder_ << " read-only as the user nobody";
      return false;
    }
    return true;
  }
  // Makes the folder writable again (a tmpfs stays mounted, with what it holds, till the end).
  void Mend() {
    limit_.reset();
    if (nobody_ != nullptr) {
      ::chmod(folder_.c_str(), 0700);
      nobody_.reset();
    }
  }
  // True when the folder is a tmpfs of its own (gone at the end, with its files).
  bool mounted() const { return disk_ != nullptr; }

 private:
  std::string folder_;
  Unwritable kind_;
  std::size_t bytes_;
  std::unique_ptr<SmallDisk> disk_;
  std::unique_ptr<FileSizeLimit> limit_;
  std::unique_ptr<ActingAsNobody> nobody_;
};

}  // namespace corvane::testing_support
