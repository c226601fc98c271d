// The download limits (update archive, video tutorial) are settings of their own.
#include <gtest/gtest.h>

#include <string>

#include "app/settings.h"
#include "cli_test_support.h"

namespace corvane::cli_testing {
namespace {

// The download limits default to at least 100 MiB (100 << 20 = 104,857,600 bytes) and to a
// positive stall time.
TEST_F(CliTest, DownloadLimitsAreSettingsOfTheirOwn) {
  const SourceConfig defaults = LoadSettings(settings_, true).config;
  EXPECT_GE(defaults.download.max_bytes, 100u << 20);  // archives run to hundreds of MiB
  EXPECT_GT(defaults.download.stall_seconds, 0);

  // 1048576 is 1 MiB. Setting it must leave the page body limit at its default.
  WriteFile(settings_, "[fetch]\ndownload_max_bytes=1048576\ndownload_stall_seconds=5\n");
  const SettingsResult loaded = LoadSettings(settings_, true);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.config.download.max_bytes, 1048576u);
  EXPECT_EQ(loaded.config.download.stall_seconds, 5);
  EXPECT_EQ(loaded.config.fetch.max_body_bytes, defaults.fetch.max_body_bytes);  // pages: unchanged
  // DescribeSettings shows each key as "section/name = value" on its own line.
  const std::string shown = DescribeSettings(loaded.config);
  EXPECT_NE(shown.find("fetch/download_max_bytes = 1048576\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("fetch/download_stall_seconds = 5\n"), std::string::npos) << shown;

  // Zero, negative and non-numeric values are refused. The error names the key: for
  // "download_max_bytes=0", the text before '=' gives "fetch/download_max_bytes".
  for (const char* bad : {"download_max_bytes=0", "download_max_bytes=lots",
                          "download_stall_seconds=0", "download_stall_seconds=-1"}) {
    SCOPED_TRACE(bad);
    WriteFile(settings_, std::string("[fetch]\n") + bad + "\n");
    const SettingsResult refused = LoadSettings(settings_, true);
    const std::string entry = bad;
    const std::string key = "fetch/" + entry.substr(0, entry.find('='));
    EXPECT_NE(refused.error.find(key), std::string::npos) << refused.error;
  }
}

}  // namespace
}  // namespace corvane::cli_testing
