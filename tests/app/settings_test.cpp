// Setting values read from the file: base addresses, and the download limits (update archive,
// video tutorial), which are settings of their own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(SettingsTest, BaseAddressesAreHttpOrHttpsWithAHostAndNothingAfterIt) {
  const std::vector<std::pair<std::string, std::string>> good = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"https://S.Example.com/", "https://s.example.com"},
      {"HTTP://host", "http://host"},
      {"http://[::1]:80", "http://[::1]:80"},
  };
  for (const auto& [value, normal] : good) EXPECT_EQ(NormaliseBaseAddress(value), normal) << value;
  // Refused: no scheme, a scheme other than http or https, an empty host, any path past one slash,
  // a query, fragment or user info, a port of 0, above 65535 or left empty, and a space in the
  // host.
  for (std::string bad :
       {"", "host.example", "ftp://host", "http://", "http:///", "http://host//", "http://host/dtk",
        "http://host?x=1", "http://host#top", "http://user:pw@host", "http://host:0",
        "http://host:70000", "http://host:", "http://ho st", "javascript:alert(1)"}) {
    EXPECT_EQ(NormaliseBaseAddress(bad), std::nullopt) << bad;
  }
}

TEST(SettingsTest, DownloadLimitsAreSettingsOfTheirOwn) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string settings = folder / "corvane.ini";
  // An empty file gives the built-in defaults, which the checks below compare against.
  WriteFile(settings, "");
  const SourceConfig defaults = LoadSettings(settings, true).config;
  // 100u << 20 is 104857600 bytes, that is 100 MiB.
  EXPECT_GE(defaults.download.max_bytes, 100u << 20);  // archives run to hundreds of MiB
  EXPECT_GT(defaults.download.stall_seconds, 0);

  WriteFile(settings, "[fetch]\ndownload_max_bytes=1048576\ndownload_stall_seconds=5\n");
  const SettingsResult loaded = LoadSettings(settings, true);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.config.download.max_bytes, 1048576u);
  EXPECT_EQ(loaded.config.download.stall_seconds, 5);
  EXPECT_EQ(loaded.config.fetch.max_body_bytes, defaults.fetch.max_body_bytes);  // pages: unchanged
  // Settings are shown as "section/key = value" lines, one per line.
  const std::string shown = DescribeSettings(loaded.config);
  EXPECT_NE(shown.find("fetch/download_max_bytes = 1048576\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("fetch/download_stall_seconds = 5\n"), std::string::npos) << shown;

  // Zero, non-numeric and negative values are refused, and the error must name the refused key.
  for (const char* bad : {"download_max_bytes=0", "download_max_bytes=lots",
                          "download_stall_seconds=0", "download_stall_seconds=-1"}) {
    SCOPED_TRACE(bad);
    WriteFile(settings, std::string("[fetch]\n") + bad + "\n");
    const SettingsResult refused = LoadSettings(settings, true);
    const std::string entry = bad;
    // The key in "section/key" form: "download_stall_seconds=-1" gives
    // "fetch/download_stall_seconds".
    const std::string key = "fetch/" + entry.substr(0, entry.find('='));
    EXPECT_NE(refused.error.find(key), std::string::npos) << refused.error;
  }
}

}  // namespace
}  // namespace corvane
