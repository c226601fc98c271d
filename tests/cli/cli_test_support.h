// Test helpers: corvane-cli run in-process, a private folder for settings and downloads, and a
// sample site on a free loopback port.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "samplesite/sample_site.h"
#include "support/scoped_environment.h"

namespace corvane::cli_testing {

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs corvane-cli with `args` (without the program name) and `input` as standard input, writing
// its results to `out`; CliRun::out stays empty.
inline CliRun RunToolInto(std::ostream& out, const std::vector<std::string>& args,
                          const std::string& input = {}) {
  std::vector<std::string> words = {"corvane-cli"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::ostringstream err;
  std::istringstream in(input);
  CliRun run;
  run.code = RunCli(static_cast<int>(words.size()), argv.data(), out, err, in);
  run.err = err.str();
  return run;
}

// Runs corvane-cli with `args` (without the program name) and `input` as standard input.
inline CliRun RunTool(const std::vector<std::string>& args, const std::string& input = {}) {
  std::ostringstream out;
  CliRun run = RunToolInto(out, args, input);
  run.out = out.str();
  return run;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder with an empty settings file, so no test reads the user's own settings, and the
// data folder inside it, so that the searches' price history stays there; and a sample site.
// Commands get "--config <folder>/corvane.ini" through RunWithSettings.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-cli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    settings_ = folder_ + "/corvane.ini";
    WriteFile(settings_, "");
    data_home_.emplace("XDG_DATA_HOME", folder_ + "/data");
    // --demo runs the sample site program, which is not beside the test program: PATH leads there.
    const char* path = std::getenv("PATH");
    path_.emplace("PATH",
                  std::string(CORVANE_SAMPLESITE_DIR) + (path ? std::string(":") + path : ""));
    site_ = std::make_unique<SampleSite>(site_options_);
    ASSERT_TRUE(site_->Start());
  }
  void TearDown() override {
    site_.reset();
    data_home_.reset();
    path_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  CliRun RunWithSettings(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), {"--config", settings_});
    return RunTool(args, input);
  }
  // Every host pointed at the sample site, then `args`.
  CliRun RunAgainstSite(std::vector<std::string> args) {
    const std::string base = site_->BaseUrl();
    args.insert(args.begin(),
                {"--taobao-base", base, "--coupon-root", base, "--update-base", base});
    return RunWithSettings(args);
  }

  // A loopback address where nothing listens.
  static std::string ClosedPortAddress() {
    SampleSite gone;
    EXPECT_TRUE(gone.Start());
    std::string base = gone.BaseUrl();
    gone.Stop();
    return base;
  }

  SampleSiteOptions site_options_;
  std::optional<testing::ScopedEnvironment> data_home_;
  std::optional<testing::ScopedEnvironment> path_;
  std::string folder_;
  std::string settings_;
  std::unique_ptr<SampleSite> site_;
};

}  // namespace corvane::cli_testing
