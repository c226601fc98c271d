// Where downloads go: beside the program when its folder is the user's to write, else in the
// user's download folder; nothing under a system folder.
#include "update/download_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(DownloadFolderTest, IsInsideFolderComparesWholeFolderNames) {
  struct Case {
    const char* folder;
    const char* system;
    bool inside;
  } const cases[] = {
      {"/usr", "/usr", true},
      {"/usr/bin", "/usr", true},
      {"/usr/local/bin/", "/usr", true},
      {"/usrx/bin", "/usr", false},
      {"/opt/corvane", "/usr", false},
      {"/home/li/usr/bin", "/usr", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInsideFolder(c.folder, c.system), c.inside) << c.folder;
}

// Each case: a program folder, and the folder the download must go to. Works as the superuser
// and as a user: the system folder is a path rule, and /proc takes no new file from anyone.
TEST(DownloadFolderTest, ChoosesTheProgramFolderOnlyWhenItIsTheUsersToWrite) {
  struct Case {
    const char* what;
    std::function<std::string(const TempFolder&)> program;  // makes and returns it
    std::function<void(const TempFolder&)> user_dirs;       // writes the user-dirs file
    std::string expected;  // relative to the temp folder; "=" for the program folder itself
  } const cases[] = {
      {"own writable folder",
       [](const TempFolder& t) {
         std::filesystem::create_directories(t / "opt/corvane");
         return t / "opt/corvane";
       },
       nullptr, "="},
      {"installed under the system folder",
       [](const TempFolder& t) {
         std::filesystem::create_directories(t / "usr/bin");
         return t / "usr/bin";
       },
       nullptr, "home/Downloads"},
      {"a folder that takes no new file", [](const TempFolder&) { return std::string("/proc"); },
       nullptr, "home/Downloads"},
      {"download folder named under $HOME",
       [](const TempFolder& t) {
         std::filesystem::create_directories(t / "usr/bin");
         return t / "usr/bin";
       },
       [](const TempFolder& t) {
         WriteFile(t / "home/.config/user-dirs.dirs",
                   "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                   "XDG_DOWNLOAD_DIR=\"$HOME/Fetched files\"\n");
       },
       "home/Fetched files"},
      {"download folder named absolute",
       [](const TempFolder& t) {
         std::filesystem::create_directories(t / "usr/bin");
         return t / "usr/bin";
       },
       [](const TempFolder& t) {
         WriteFile(t / "home/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + t / "elsewhere\"\n");
       },
       "elsewhere"},
      {"download folder set to the home folder itself",
       [](const TempFolder& t) {
         std::filesystem::create_directories(t / "usr/bin");
         return t / "usr/bin";
       },
       [](const TempFolder& t) {
         WriteFile(t / "home/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n");
       },
       "home/Downloads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    std::filesystem::create_directories(t / "home/.config");
    const std::string program = c.program(t);
    if (c.user_dirs) c.user_dirs(t);
    DownloadLocations where;
    where.system_folders = {t / "usr"};
    where.home = t / "home";
    const DownloadFolder chosen = ChooseDownloadFolder(program, where);
    EXPECT_EQ(chosen.path, c.expected == "=" ? program : t / c.expected) << chosen.error;
    EXPECT_EQ(chosen.is_program_folder, c.expected == "=");
    EXPECT_TRUE(std::filesystem::is_directory(chosen.path));
    if (std::filesystem::exists(t / "usr/bin")) {
      EXPECT_TRUE(std::filesystem::is_empty(t / "usr/bin")) << "nothing is written there";
    }
  }
}

// The user-dirs file read by its rules: quoted, with \" \\ \$ inside the quotes, $HOME only at
// the start, absolute paths only; anything else is the default folder, never a part of a name.
TEST(DownloadFolderTest, TheUserDirsFileIsReadByItsRules) {
  struct Case {
    const char* line;      // after XDG_DOWNLOAD_DIR=
    std::string expected;  // relative to the home folder
  } const cases[] = {
      {R"("$HOME/My \"Files\"")", R"(My "Files")"},
      {R"("$HOME/back\\slash")", R"(back\slash)"},
      {R"("$HOME/\$cash")", "$cash"},
      {R"("$HOME/Down loads"  )", "Down loads"},
      {R"("$HOME/$OTHER")", "Downloads"},
      {R"("$HOME/`date`")", "Downloads"},
      {R"("$HOMEWORK/x")", "Downloads"},
      {R"("Fetched")", "Downloads"},
      {R"("$HOME/open)", "Downloads"},
      {R"("$HOME/a" b)", "Downloads"},
      {R"($HOME/unquoted)", "Downloads"},
      {R"("$HOME/bad\escape")", "Downloads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempFolder t;
    std::filesystem::create_directories(t / "home/.config");
    WriteFile(t / "home/.config/user-dirs.dirs", std::string("XDG_DOWNLOAD_DIR=") + c.line + "\n");
    DownloadLocations where;
    where.home = t / "home";
    std::string error;
    EXPECT_EQ(UserDownloadFolder(where, &error), t / ("home/" + c.expected)) << error;
  }
}

TEST(DownloadFolderTest, NoHomeFolderMeansNoDownloadFolder) {
  DownloadLocations where;
  where.home.clear();
  const DownloadFolder chosen = ChooseDownloadFolder("/usr/bin", where);
  EXPECT_TRUE(chosen.path.empty());
  EXPECT_FALSE(chosen.error.empty());
}

}  // namespace
}  // namespace corvane
