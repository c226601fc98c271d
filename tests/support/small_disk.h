// A small tmpfs mounted on a folder for the tests of full and read-only disks.
#pragma once

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>

#include <string>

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

}  // namespace corvane::testing_support
