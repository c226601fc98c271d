#include "net/body_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace corvane {
namespace {

std::string Reason(std::string_view what, int error_number) {
  return std::string(what) + ": " + std::strerror(error_number);
}

// The folder part of `path` ("." for a bare name) and its last component.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

std::unique_ptr<BodyFile> BodyFile::Create(const std::string& target, std::string* error) {
  const auto [folder, name] = SplitPath(target);
  if (name.empty()) {
    if (error != nullptr) *error = "no file name in \"" + target + "\"";
    return nullptr;
  }
  // A hidden, unique name in the same folder, so the final rename never crosses file systems and
  // two downloads at once never share a temporary file. Made with mode 0666 for the system to
  // apply the user's umask (and a folder's default permissions), as any program that makes a
  // file does.
  const std::string stem = (folder == "/" ? "" : folder) + "/." + name + ".";
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temp = stem;
    for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (error != nullptr) *error = Reason("cannot create a file in " + folder, errno);
    return nullptr;
  }
  return std::unique_ptr<BodyFile>(new BodyFile(target, temp, fd));
}

BodyFile::BodyFile(std::string target, std::string temp, int fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}

BodyFile::~BodyFile() {
  if (!committed_) Discard();
}

bool BodyFile::Fail(std::string_view step, int error_number) {
  if (error_.empty()) error_ = Reason(step, error_number);
  Discard();
  return false;
}

void BodyFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool BodyFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("cannot write", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    size_ += static_cast<std::size_t>(n);
  }
  return true;
}

bool BodyFile::Restart() {
  if (fd_ < 0) return false;
  if (::ftruncate(fd_, 0) != 0) return Fail("cannot empty", errno);
  if (::lseek(fd_, 0, SEEK_SET) != 0) return Fail("cannot rewind", errno);
  size_ = 0;
  return true;
}

bool BodyFile::Commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file was already closed";
    return false;
  }
  if (::fsync(fd_) != 0) return Fail("cannot flush", errno);
  // close() can report a late write error (e.g. on network file systems), so it is checked too.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Fail("cannot close", errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return Fail("cannot replace " + target_, errno);
  committed_ = true;
  temp_.clear();
  return true;
}

}  // namespace corvane
