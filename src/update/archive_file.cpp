#include "update/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvane {
namespace {

std::string Reason(std::string_view what, int error_number) {
  return std::string(what) + ": " + std::strerror(error_number);
}

// Writes all of `bytes`, resuming after interrupted or short writes. Returns 0 or an errno value.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

std::string PathInFolder(std::string_view folder, std::string_view name) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  std::string path(folder);
  path += '/';
  path += name;
  return path;
}

SaveResult SaveFileInFolder(std::string_view folder, std::string_view name,
                            std::string_view bytes) {
  SaveResult result;
  result.path = PathInFolder(folder, name);
  if (folder.empty()) {
    result.error = "no folder given";
    return result;
  }

  // A hidden, unique name in the same folder, so the final rename never crosses file systems and
  // two downloads at once never share a temporary file.
  const std::string pattern = PathInFolder(folder, "." + std::string(name) + ".XXXXXX");
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    result.error = Reason("cannot create a file in " + std::string(folder), errno);
    return result;
  }

  // Each step runs only while all before it succeeded; the first failure is the one reported.
  std::string step;
  int error = WriteAll(fd, bytes);
  if (error != 0) step = "cannot write";
  if (error == 0 && ::fchmod(fd, 0644) != 0) {
    error = errno;
    step = "cannot set permissions";
  }
  if (error == 0 && ::fsync(fd) != 0) {
    error = errno;
    step = "cannot flush";
  }
  // close() can report a late write error (e.g. on network file systems), so it is checked too.
  if (::close(fd) != 0 && error == 0) {
    error = errno;
    step = "cannot close";
  }
  if (error == 0 && ::rename(temp.data(), result.path.c_str()) != 0) {
    error = errno;
    step = "cannot replace " + result.path;
  }
  if (error != 0) {
    ::unlink(temp.data());
    result.error = Reason(step, error);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace corvane
