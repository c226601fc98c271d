// Where a download for the user is saved: beside the program when its folder is the user's to
// write, else in the user's download folder. Nothing is ever written under a system folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// What the choice depends on besides the program's folder.
struct DownloadLocations {
  // Folders of the installed system, never written into at run time (the package puts the
  // programs in /usr/bin).
  std::vector<std::string> system_folders = {"/usr"};
  std::string home;         // the user's home folder; empty: unknown
  std::string config_home;  // where user-dirs.dirs is read; empty: home + "/.config"

  // HOME and XDG_CONFIG_HOME of the process.
  static DownloadLocations FromEnvironment();
};

struct DownloadFolder {
  std::string path;  // the folder, without a trailing separator; empty when there is none
  bool is_program_folder = false;
  std::string error;  // why there is no folder, when path is empty
};

// True when `folder` is `system` or lies inside it ("/usr/bin" in "/usr"; "/usrx" is not).
bool IsInsideFolder(std::string_view folder, std::string_view system);

// The user's download folder: XDG_DOWNLOAD_DIR in <config_home>/user-dirs.dirs where it names
// one ("$HOME/..." or an absolute path), else <home>/Downloads; made when missing. nullopt, with
// the reason in `error`, when there is no home folder or the folder cannot be made.
std::optional<std::string> UserDownloadFolder(const DownloadLocations& where, std::string* error);

// `program_folder` when it is outside every system folder and a file can really be made in it
// (a trial file, made and removed: the superuser passes every permission check); otherwise the
// user's download folder.
DownloadFolder ChooseDownloadFolder(std::string_view program_folder,
                                    const DownloadLocations& where);

}  // namespace corvane
