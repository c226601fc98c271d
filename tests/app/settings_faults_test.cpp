// The settings file when the disk or the file is at fault: a missing, unreadable, empty or
// garbled file gives a clear message naming it (or the defaults where that is right), and a
// store onto a full or read-only disk fails without losing a byte of what the file held.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing_support::ActingAsNobody;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::Unwritable;
using testing_support::UnwritableFolder;
using testing_support::WriteFile;

const std::string kHeld =
    "; my settings\n[hosts]\ncoupon_root = http://127.0.0.1:8080\n[fetch]\nuser_agent = mine\n";

TEST(SettingsFaultsTest, AFileThatCannotBeReadIsNamedInTheMessage) {
  struct Case {
    const char* what;
    std::function<std::string(const TempFolder&)> prepare;  // returns the settings path
    bool must_exist;
    const char* says;  // empty: the defaults, no error
  } const cases[] = {
      {"missing, may be", [](const TempFolder& d) { return d / "none.ini"; }, false, ""},
      {"missing, must be", [](const TempFolder& d) { return d / "none.ini"; }, true,
       "does not exist"},
      {"a folder",
       [](const TempFolder& d) {
         std::filesystem::create_directory(d / "folder.ini");
         return d / "folder.ini";
       },
       false, "cannot be read"},
      {"empty",
       [](const TempFolder& d) {
         WriteFile(d / "empty.ini", "");
         return d / "empty.ini";
       },
       true, ""},
      {"binary garbage",
       [](const TempFolder& d) {
         WriteFile(d / "garbage.ini", std::string("[fetch]\n\0\xFF\xFE\x01 junk\n", 17));
         return d / "garbage.ini";
       },
       true, "line 2"},
      {"a bad host",
       [](const TempFolder& d) {
         WriteFile(d / "host.ini", "[hosts]\ncoupon_root = javascript:alert(1)\n");
         return d / "host.ini";
       },
       true, "hosts/coupon_root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string path = c.prepare(dir);
    const SettingsResult result = LoadSettings(path, c.must_exist);
    if (std::string(c.says).empty()) {
      EXPECT_TRUE(result.ok()) << result.error;
      EXPECT_EQ(result.config.taobao_base, SourceConfig().taobao_base);
      EXPECT_EQ(result.config.coupon_root, "");
      continue;
    }
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
  }
}

// Found by fuzzing: a file whose last line ends in a lone CR. Adding a key after it kept the CR
// in front of the new line end, where it became part of the last value.
TEST(SettingsFaultsTest, StoringAfterALastLineEndingInALoneCrKeepsItsValue) {
  for (const char* held : {"[fetch]\r\nuser_agent = mine\r", "[fetch]\nuser_agent = mine\r"}) {
    for (const char* key : {"fetch/cookie", "hosts/coupon_root"}) {
      SCOPED_TRACE(std::string(key) + " after " + held);
      TempFolder dir;
      WriteFile(dir / "corvane.ini", held);
      ASSERT_EQ(StoreSetting(dir / "corvane.ini", key, "http://127.0.0.1:8080"), "");
      const SettingsResult result = LoadSettings(dir / "corvane.ini", true);
      ASSERT_TRUE(result.ok()) << result.error;
      EXPECT_EQ(result.config.fetch.user_agent, "mine");
    }
  }
}

// Found by fuzzing: a key written whole before any group ("hosts/coupon_root = ...") is read as
// that key, but storing it rewrote the line as "coupon_root=...", another key, and the stored
// value was lost.
TEST(SettingsFaultsTest, StoringAKeyWrittenWithItsGroupInItsNameKeepsTheKey) {
  for (const char* held : {" hosts/coupon_root = http://a.example\r[fetch]\r",
                           "[hosts]\ncoupon_root = http://a.example\n",
                           "[General]\nhosts/coupon_root = http://a.example\n"}) {
    SCOPED_TRACE(held);
    TempFolder dir;
    WriteFile(dir / "corvane.ini", held);
    ASSERT_EQ(StoreSetting(dir / "corvane.ini", "hosts/coupon_root", "http://c.example"), "");
    const SettingsResult result = LoadSettings(dir / "corvane.ini", true);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.config.coupon_root, "http://c.example");
  }
}

// Two `config set` at once (or the settings window and one): each reads the file, adds its key and
// replaces the file; without a lock the later replacement dropped the earlier key.
TEST(SettingsFaultsTest, StoresAtOnceKeepEveryKey) {
  const std::vector<SettingChange> changes = {
      {"fetch/user_agent", "agent"},    {"fetch/cookie", "a=1"},
      {"fetch/proxy", "http://p:3128"}, {"fetch/ca_file", "/etc/ca.pem"},
      {"history/path", "~/history.db"}, {"hosts/coupon_root", "http://c.example"},
  };
  for (int round = 0; round < 10; ++round) {
    // Odd rounds are a first use: neither the file nor its folder is there yet.
    const bool first_use = round % 2 == 1;
    SCOPED_TRACE(first_use ? "first use" : "a file with other lines");
    TempFolder top;
    const std::filesystem::path dir = first_use ? top / "Corvane" : top.path();
    if (!first_use) WriteFile(dir / "corvane.ini", kHeld);
    std::latch start(static_cast<std::ptrdiff_t>(changes.size()));
    std::vector<std::string> errors(changes.size());
    {
      std::vector<std::jthread> stores;
      for (std::size_t i = 0; i < changes.size(); ++i) {
        stores.emplace_back([&, i] {
          start.arrive_and_wait();
          errors[i] = StoreSetting(dir / "corvane.ini", changes[i].key, changes[i].value);
        });
      }
    }
    for (const std::string& error : errors) EXPECT_EQ(error, "");
    const SettingsResult result = LoadSettings(dir / "corvane.ini", true);
    ASSERT_TRUE(result.ok()) << result.error;
    SourceConfig expected = result.config;
    for (const SettingChange& change : changes) {
      ASSERT_EQ(ApplySetting(expected, change.key, change.value), "");
    }
    EXPECT_EQ(DescribeSettings(result.config), DescribeSettings(expected));
    EXPECT_EQ(result.config.fetch.cookie, "a=1");
    EXPECT_EQ(result.config.fetch.proxy, "http://p:3128");
  }
}

// A settings file that is a link to a file yet to be made: the store makes that file and the link
// stays, as for a link to a file that exists.
TEST(SettingsFaultsTest, StoringThroughALinkKeepsTheLink) {
  for (const bool dangling : {true, false}) {
    SCOPED_TRACE(dangling ? "dangling" : "to a file");
    TempFolder dir;
    std::filesystem::create_directory(dir / "dotfiles");
    if (!dangling) WriteFile(dir / "dotfiles/corvane.ini", kHeld);
    std::filesystem::create_symlink("dotfiles/corvane.ini", dir / "corvane.ini");
    ASSERT_EQ(StoreSetting(dir / "corvane.ini", "fetch/cookie", "a=1"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "corvane.ini"));
    const SettingsResult result = LoadSettings(dir / "dotfiles/corvane.ini", true);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.config.fetch.cookie, "a=1");
  }
}

TEST(SettingsFaultsTest, AnUnreadableFileIsAnErrorNotTheDefaults) {
  TempFolder dir;
  WriteFile(dir / "corvane.ini", kHeld);
  const ActingAsNobody nobody(dir.path());  // for the superuser, whom modes do not stop
  ASSERT_TRUE(nobody.acting());
  ASSERT_EQ(::chmod((dir / "corvane.ini").c_str(), 0), 0);
  const SettingsResult result = LoadSettings(dir / "corvane.ini", false);
  EXPECT_NE(result.error.find("cannot be read"), std::string::npos) << result.error;
}

// Stores a value far longer than the file, so the new file cannot fit where the old one did.
std::string StoreLongValue(const std::string& path) {
  return StoreSetting(path, "fetch/user_agent", std::string(100 * 1024, 'u'));
}

void ExpectRefusedAndKept(const std::string& why, const TempFolder& dir,
                          const std::set<std::string>& entries) {
  EXPECT_NE(why.find("cannot write the settings file"), std::string::npos) << why;
  EXPECT_EQ(ReadFile(dir / "corvane.ini"), kHeld);
  EXPECT_EQ(dir.Entries(), entries);
}

// Full and read-only disks: see UnwritableFolder for how each is made where the test runs.
TEST(SettingsFaultsTest, AFullDiskNeverLeavesLessThanTheFileHeld) {
  TempFolder dir;
  UnwritableFolder disk(dir.path(), Unwritable::kFull, 64 << 10);
  WriteFile(dir / "corvane.ini", kHeld);
  ASSERT_TRUE(disk.Break());
  const std::string why = StoreLongValue(dir / "corvane.ini");
  disk.Mend();
  ExpectRefusedAndKept(why, dir, {"corvane.ini"});
}

TEST(SettingsFaultsTest, AReadOnlyFolderLeavesTheFileAsItWas) {
  TempFolder dir;
  UnwritableFolder disk(dir.path(), Unwritable::kReadOnly, 1 << 20);
  WriteFile(dir / "corvane.ini", kHeld);
  ASSERT_TRUE(disk.Break());
  const std::string why = StoreSetting(dir / "corvane.ini", "fetch/user_agent", "theirs");
  ExpectRefusedAndKept(why, dir, {"corvane.ini"});
}

}  // namespace
}  // namespace corvane
