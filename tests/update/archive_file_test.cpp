/*
 * Tests for PathInFolder and SaveFileInFolder, run against fresh temporary folders. PathInFolder
 * must join a folder and a file name with exactly one slash, however many trailing slashes the
 * folder has. SaveFileInFolder must store the bytes exactly, take the umask's permissions, and
 * replace an existing file. On failure it must change nothing, keep the old file, and leave no
 * temporary file behind, which each test checks by comparing the folder's entries. Some tests
 * change process-wide state (umask, file size limit, SIGXFSZ handling) and restore it straight
 * after the save.
 */
#include "update/archive_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "support/small_disk.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// Extra trailing slashes collapse to one, and the root folder gives "/Corvane.rar" rather than
// "//Corvane.rar".
TEST(PathInFolder, JoinsWithOneForwardSlash) {
  struct Case {
    std::string folder, name, path;
  } const cases[] = {
      {"/opt/corvane", "Corvane.rar", "/opt/corvane/Corvane.rar"},
      {"/opt/corvane/", "Corvane.rar", "/opt/corvane/Corvane.rar"},
      {"/opt/corvane///", "corvq.rar", "/opt/corvane/corvq.rar"},
      {"/", "Corvane.rar", "/Corvane.rar"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathInFolder(c.folder, c.name), c.path) << c.folder;
}

// Every byte value, NULs and CR/LF included, in a body larger than one write buffer.
std::string BinaryBody() {
  std::string bytes;
  // Worked values: i=1 gives 7, and i=256 gives (1792+1)&0xFF = 1, so the bytes keep shifting
  // across all 300000 positions.
  for (int i = 0; i < 300'000; ++i) bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
  return bytes;
}

TEST(SaveFileInFolder, WritesExactBytesAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const std::string bytes = BinaryBody();
  // The trailing slash on the folder is deliberate, yet the expected path below has a single
  // slash.
  const SaveResult saved = SaveFileInFolder(dir.path() + "/", "Corvane.rar", bytes);
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.path, dir / "Corvane.rar");
  EXPECT_EQ(ReadFile(saved.path), bytes);
  // A single entry proves that no temporary file outlived the save.
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
}

// The saved file has the permissions the user's umask gives a new file, as with any program that
// makes one: readable by others under 022, by the owner alone under 077.
TEST(SaveFileInFolder, TheFileHasThePermissionsTheUmaskGives) {
  // Each expected mode is 0666 with the mask's bits cleared, for example 0666 & ~022 = 0644.
  for (const auto& [mask, mode] :
       {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}}) {
    SCOPED_TRACE(mask);
    TempFolder dir;
    // The umask is process-wide, so it is restored right after the save and before any ASSERT can
    // leave the test early with the mask still changed.
    const mode_t old = ::umask(mask);
    const SaveResult saved = SaveFileInFolder(dir.path(), "Corvane.rar", "bytes");
    ::umask(old);
    ASSERT_TRUE(saved.ok) << saved.error;
    struct stat info {};
    ASSERT_EQ(::stat(saved.path.c_str(), &info), 0);
    // The & 0777 drops the file-type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, mode);
  }
}

TEST(SaveFileInFolder, ReplacesAnExistingFile) {
  TempFolder dir;
  // The old content is longer than "new", so an in-place overwrite without truncation would leave
  // a visible tail.
  WriteFile(dir / "Corvane.rar", "an older and longer archive");
  ASSERT_TRUE(SaveFileInFolder(dir.path(), "Corvane.rar", "new").ok);
  EXPECT_EQ(ReadFile(dir / "Corvane.rar"), "new");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
}

// Each failure leaves the folder exactly as it was and says why.
TEST(SaveFileInFolder, FailureChangesNothing) {
  struct Case {
    const char* what;
    std::function<std::string(const TempFolder&)> prepare;  // returns the folder to save into
  } const cases[] = {
      {"empty folder name", [](const TempFolder&) { return std::string(); }},
      {"missing folder", [](const TempFolder& d) { return d / "missing"; }},
      {"folder is a regular file",
       [](const TempFolder& d) {
         WriteFile(d / "plain", "x");
         return d / "plain";
       }},
      {"folder below a regular file",
       [](const TempFolder& d) {
         WriteFile(d / "plain", "x");
         return d / "plain/sub";
       }},
      {"target is a folder",
       [](const TempFolder& d) {
         // A non-empty folder holds the target name, so the file cannot take its place.
         std::filesystem::create_directories(d / "Corvane.rar/inside");
         return d.path();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    // prepare may create files inside dir, so the entries are taken afterwards and only the save's
    // own effect is compared.
    const std::string folder = c.prepare(dir);
    const auto before = dir.Entries();
    const SaveResult saved = SaveFileInFolder(folder, "Corvane.rar", "archive bytes");
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.error.empty());
    EXPECT_EQ(dir.Entries(), before);
  }
}

TEST(SaveFileInFolder, ReadOnlyFolderKeepsTheOldFile) {
  TempFolder dir;
  testing_support::UnwritableFolder read_only(dir.path(), testing_support::Unwritable::kReadOnly,
                                              1 << 20);
  // The old file is written while the folder is still writable, and Break comes only after it.
  WriteFile(dir / "Corvane.rar", "old");
  ASSERT_TRUE(read_only.Break());
  const SaveResult saved = SaveFileInFolder(dir.path(), "Corvane.rar", "new");
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(ReadFile(dir / "Corvane.rar"), "old");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
}

// A write that fails half-way (here: the file size limit) must not damage the old file and must
// not leave the half-written temporary file behind.
TEST(SaveFileInFolder, FailedWriteKeepsTheOldFileAndRemovesTheTemporaryFile) {
  TempFolder dir;
  WriteFile(dir / "Corvane.rar", "old");

  rlimit saved_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  rlimit small = saved_limit;
  // Writes past 4096 bytes fail, so the 64 KiB body below (65536 bytes) must fail part-way, while
  // the 3-byte old file is unaffected.
  small.rlim_cur = 4096;
  struct sigaction ignore {
  }, saved_action{};
  ignore.sa_handler = SIG_IGN;
  // By default exceeding RLIMIT_FSIZE raises SIGXFSZ, which would end the test process; ignoring
  // it first turns the overflow into a failed write.
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved_action), 0);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit and the handler are restored right after this call, before any assertion can return
  // early.
  const SaveResult saved = SaveFileInFolder(dir.path(), "Corvane.rar", std::string(64 * 1024, 'a'));
  ::setrlimit(RLIMIT_FSIZE, &saved_limit);
  ::sigaction(SIGXFSZ, &saved_action, nullptr);

  EXPECT_FALSE(saved.ok);
  // The error must name the failing step, so its text has to contain "write".
  EXPECT_NE(saved.error.find("write"), std::string::npos) << saved.error;
  EXPECT_EQ(ReadFile(dir / "Corvane.rar"), "old");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"Corvane.rar"});
}

}  // namespace
}  // namespace corvane
