#include "update/download_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace corvane {
namespace {

std::string WithoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// True when a file can be made (and is removed again) in `folder`.
bool CanMakeFileIn(const std::string& folder) {
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  std::string temp = folder + "/.corvane-write-test.XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(temp.c_str());
  return true;
}

// The folder a user-dirs.dirs value names, read by the file's rules: the value in double quotes,
// with \" \\ \$ and \` for those characters, "$HOME" only at its start and followed by '/' or
// nothing, and an absolute path after that. nullopt for anything else (an unclosed quote, another
// '$', a relative path, text after the closing quote), which the caller treats as unset.
std::optional<std::string> UserDirsValue(std::string_view text, const std::string& home) {
  if (!text.starts_with('"')) return std::nullopt;
  text.remove_prefix(1);
  std::string value;
  if (text.starts_with("$HOME") && (text.size() > 5 && (text[5] == '/' || text[5] == '"'))) {
    value = home;
    text.remove_prefix(5);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      if (text.substr(i + 1).find_first_not_of(" \t\r") != std::string_view::npos) break;
      if (!value.starts_with('/')) break;
      return value;
    }
    if (c == '$' || c == '`') break;  // an expansion this reader does not make
    if (c == '\\') {
      if (i + 1 == text.size() ||
          std::string_view("\"\\$`").find(text[i + 1]) == std::string_view::npos) {
        break;
      }
      ++i;
    }
    value += text[i];
  }
  return std::nullopt;
}

// The folder XDG_DOWNLOAD_DIR names in a user-dirs.dirs file; empty when the file names none, or
// none that can be read by the file's rules (see UserDirsValue), or names the home folder itself,
// which means "no such folder".
std::string DownloadDirFromUserDirs(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    // The last line wins, as for the shell; one that cannot be read unsets it.
    const std::optional<std::string> value =
        UserDirsValue(std::string_view(line).substr(start + kKey.size()), home);
    found = value ? WithoutTrailingSlashes(*value) : std::string();
  }
  if (found == WithoutTrailingSlashes(home)) return {};
  return found;
}

}  // namespace

DownloadLocations DownloadLocations::FromEnvironment() {
  DownloadLocations where;
  if (const char* home = std::getenv("HOME")) where.home = home;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    where.config_home = config;
  }
  return where;
}

bool IsInsideFolder(std::string_view folder, std::string_view system) {
  const std::string f = WithoutTrailingSlashes(folder);
  const std::string s = WithoutTrailingSlashes(system);
  if (s.empty()) return false;
  if (s == "/") return true;
  return f == s || (f.size() > s.size() && f.starts_with(s) && f[s.size()] == '/');
}

std::optional<std::string> UserDownloadFolder(const DownloadLocations& where, std::string* error) {
  if (where.home.empty() || where.home[0] != '/') {
    if (error != nullptr) *error = "the home folder is not known (HOME is not set)";
    return std::nullopt;
  }
  const std::string home = WithoutTrailingSlashes(where.home);
  const std::string config = where.config_home.empty() ? home + "/.config" : where.config_home;
  std::string folder = DownloadDirFromUserDirs(config + "/user-dirs.dirs", home);
  if (folder.empty()) folder = home + "/Downloads";
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed || !std::filesystem::is_directory(folder, failed)) {
    if (error != nullptr) {
      *error = "cannot make the download folder " + folder + ": " +
               (failed ? failed.message() : std::string("not a folder"));
    }
    return std::nullopt;
  }
  return folder;
}

DownloadFolder ChooseDownloadFolder(std::string_view program_folder,
                                    const DownloadLocations& where) {
  DownloadFolder chosen;
  const std::string own = WithoutTrailingSlashes(program_folder);
  bool system = false;
  for (const std::string& s : where.system_folders) system = system || IsInsideFolder(own, s);
  if (!own.empty() && !system && CanMakeFileIn(own)) {
    chosen.path = own;
    chosen.is_program_folder = true;
    return chosen;
  }
  std::optional<std::string> downloads = UserDownloadFolder(where, &chosen.error);
  if (!downloads) return chosen;
  for (const std::string& s : where.system_folders) {
    if (IsInsideFolder(*downloads, s)) {
      chosen.error = "the download folder " + *downloads + " lies in a system folder";
      return chosen;
    }
  }
  chosen.path = std::move(*downloads);
  return chosen;
}

}  // namespace corvane
