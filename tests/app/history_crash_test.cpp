// SQLite promises that a process killed at any moment never corrupts its file: corvane-cli search,
// killed with SIGKILL at random moments while it writes the price history, leaves a sound file
// every time, and every run that ended without a warning has all its rows there. A disk that
// fills up during a write is a warning, never a damaged file or a lost row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/site_process.h"
#include "history_test_support.h"
#include "support/eventually.h"
#include "support/killed_program.h"
#include "support/small_disk.h"

namespace corvane::history_testing {
namespace {

using testing_support::ChildProgram;
using testing_support::Eventually;

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A sample site for the whole test program, and corvane-cli runs of `search` against it that
// write the history at `history`.
class CrashTest : public HistoryTest {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    site_ = SiteProcess::Start(CORVANE_SAMPLESITE_DIR "/corvane-samplesite",
                               {"--port", "0", "--no-drift", "--end-with-input"}, &error)
                .release();
    ASSERT_NE(site_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    HistoryTest::SetUp();
    ASSERT_NE(site_, nullptr);
    std::filesystem::create_directories(folder_ + "/data");
    settings_ = folder_ + "/corvane.ini";
    std::ofstream(settings_) << "[hosts]\ntaobao_base = " << site_->base_url()
                             << "\n[history]\npath = " << path_ << "\n";
  }

  // Starts `corvane-cli search taobao KEYWORD` (its output in the test's folder).
  std::unique_ptr<ChildProgram> StartSearch(const std::string& keyword) const {
    return std::make_unique<ChildProgram>(
        std::vector<std::string>{CORVANE_CLI_PATH, "--config", settings_, "search", "taobao",
                                 keyword, "--format", "tsv"},
        std::vector<std::string>{"XDG_DATA_HOME=" + folder_ + "/data-home",
                                 "ASAN_OPTIONS=detect_leaks=0"},
        Out(), Err());
  }
  std::string Out() const { return folder_ + "/out"; }
  std::string Err() const { return folder_ + "/err"; }

  // The rows of searches for `keyword`.
  std::string RowsOf(const std::string& keyword) const {
    return QueryOne(path_, "SELECT count(*) FROM sightings WHERE keyword = '" + keyword + "'");
  }

  // After a run: the file is sound, and a run that ended by itself without a warning has every
  // record it showed in the history.
  void Check(ChildProgram& run, const std::string& keyword) const {
    const bool finished = run.Wait();
    if (std::filesystem::exists(path_)) {
      EXPECT_EQ(QueryOne(path_, "PRAGMA integrity_check"), "ok");
    }
    const std::string err = ReadText(Err());
    if (!finished || err.find("price history") != std::string::npos) return;
    const std::size_t shown = Lines(ReadText(Out())) - 1;  // the header line
    EXPECT_GT(shown, 0u);
    EXPECT_EQ(RowsOf(keyword), std::to_string(shown)) << err;
  }

  static SiteProcess* site_;
  std::string settings_;
};

SiteProcess* CrashTest::site_ = nullptr;

TEST_F(CrashTest, ASearchKilledWhileItWritesTheHistoryLeavesASoundFile) {
  // A first run whole: the time from its records shown to its end is when it writes.
  auto first = StartSearch("round0");
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(Eventually([&] { return std::filesystem::file_size(Out()) > 0 || first->Ended(); }));
  const auto shown = std::chrono::steady_clock::now();
  ASSERT_TRUE(first->Wait()) << ReadText(Err());
  const auto write_time = std::chrono::steady_clock::now() - shown;
  Check(*first, "round0");
  ASSERT_EQ(RowsOf("round0"), std::to_string(Lines(ReadText(Out())) - 1));

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Kills from the start of the search (half the rounds) to the end of the write.
  const auto whole = shown - started + write_time;
  int killed = 0;
  for (int round = 1; round <= 100; ++round) {
    SCOPED_TRACE(round);
    const std::string keyword = "round" + std::to_string(round);
    auto run = StartSearch(keyword);
    ASSERT_TRUE(run->running());
    if (round % 2 == 0) {
      // Once the records are shown the program writes them: the kill lands in the write.
      ASSERT_TRUE(
          Eventually([&] { return std::filesystem::file_size(Out()) > 0 || run->Ended(); }));
      std::uniform_int_distribution<long> within(0, static_cast<long>(write_time.count()));
      std::this_thread::sleep_for(std::chrono::steady_clock::duration(within(random)));
    } else {
      std::uniform_int_distribution<long> within(0, static_cast<long>(whole.count()));
      std::this_thread::sleep_for(std::chrono::steady_clock::duration(within(random)));
    }
    run->Kill();
    run->Wait();
    killed += run->Killed() ? 1 : 0;
    Check(*run, keyword);
  }
  EXPECT_GT(killed, 0);
  std::cout << killed << " of 100 runs were killed\n";
}

// The history on a small disk: runs go on until the disk is full. Each either writes all its rows
// or warns and writes none, and the file stays sound with every row written before.
TEST_F(CrashTest, ADiskThatFillsUpDuringAWriteLosesNoWrittenRow) {
  const std::string disk = folder_ + "/data";
  testing_support::SmallDisk small(disk, "160k");
  if (!small.mounted()) GTEST_SKIP() << "no right to mount a small disk here";
  int warned = 0;
  std::size_t written = 0;
  for (int round = 0; round < 60 && warned < 3; ++round) {
    SCOPED_TRACE(round);
    const std::string keyword = "full" + std::to_string(round);
    auto run = StartSearch(keyword);
    ASSERT_TRUE(run->Wait()) << ReadText(Err());
    EXPECT_EQ(QueryOne(path_, "PRAGMA integrity_check"), "ok");
    if (ReadText(Err()).find("price history not saved") != std::string::npos) {
      ++warned;
      EXPECT_EQ(RowsOf(keyword), "0");
    } else {
      EXPECT_EQ(RowsOf(keyword), std::to_string(Lines(ReadText(Out())) - 1));
      written += Lines(ReadText(Out())) - 1;
    }
    EXPECT_EQ(QueryOne(path_, "SELECT count(*) FROM sightings"), std::to_string(written));
  }
  EXPECT_GT(warned, 0) << "the disk never filled up";
  EXPECT_GT(written, 0u);
}

}  // namespace
}  // namespace corvane::history_testing
