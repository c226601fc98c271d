// The desktop program killed with SIGKILL at random moments while it writes the price history (a
// search, then the coupon look-ups of its rows): the file is sound after every kill and keeps
// every row written before. The program runs as corvane-driver, which starts as corvane does.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "samplesite/sample_site.h"
#include "support/eventually.h"
#include "support/killed_program.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing_support::ChildProgram;
using testing_support::Eventually;
using testing_support::TempFolder;

// The one answer of `sql` on the file at `path` as text, or "(failed)".
std::string Ask(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string answer = "(failed)";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      answer = text != nullptr ? reinterpret_cast<const char*>(text) : "(null)";
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(db);
  return answer;
}

long Rows(const std::string& path) {
  if (!std::filesystem::exists(path)) return 0;
  const std::string count = Ask(path, "SELECT count(*) FROM sightings");
  return count == "(failed)" ? -1 : std::stol(count);
}

TEST(HistoryCrashTest, TheDesktopProgramKilledWhileItWritesLeavesASoundFile) {
  SampleSite site;
  ASSERT_TRUE(site.Start());
  TempFolder folder;
  const std::string history = folder / "history.sqlite3";
  const std::string settings = folder / "corvane.ini";
  std::ofstream(settings) << "[hosts]\ntaobao_base = " << site.BaseUrl()
                          << "\ncoupon_root = " << site.BaseUrl()
                          << "\n[history]\npath = " << history << "\n";
  const auto start = [&] {
    return std::make_unique<ChildProgram>(
        std::vector<std::string>{CORVANE_DRIVER_PATH, "--config", settings, "--exercise-window",
                                 "taobao", "--close-after-ms", "60000"},
        std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0",
                                 "XDG_DATA_HOME=" + folder / "data-home"},
        folder / "out", folder / "err");
  };
  // A first run: the time until its search is in the history.
  const auto started = std::chrono::steady_clock::now();
  {
    auto first = start();
    ASSERT_TRUE(Eventually([&] { return Rows(history) > 0 || first->Ended(); }));
    ASSERT_GT(Rows(history), 0) << testing_support::ReadFile(folder / "err").value_or("");
  }
  const auto first_write = std::chrono::steady_clock::now() - started;

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // From the start to well past the first write, while the look-ups' coupons are written.
  std::uniform_int_distribution<long> moment(0, static_cast<long>(first_write.count()) * 3 / 2);
  long before = Rows(history);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    auto run = start();
    ASSERT_TRUE(run->running());
    std::this_thread::sleep_for(std::chrono::steady_clock::duration(moment(random)));
    run->Kill();
    run->Wait();
    EXPECT_EQ(Ask(history, "PRAGMA integrity_check"), "ok");
    const long after = Rows(history);
    EXPECT_GE(after, before) << "rows written before a kill stay";
    before = after;
  }
}

}  // namespace
}  // namespace corvane
