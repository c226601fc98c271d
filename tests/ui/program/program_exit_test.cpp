// Closing the last window ends the program at once, whatever it still has in flight: a search's
// look-ups and an update download against a site that never answers them. The program runs as
// corvane-driver, which starts as corvane does and adds the search and the close.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "samplesite/sample_site.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

bool Logged(const SampleSite& site, std::string_view prefix) {
  for (const std::string& target : site.RequestLog()) {
    if (target.starts_with(prefix)) return true;
  }
  return false;
}

TEST(ProgramExitTest, ClosingTheLastWindowEndsTheProgramWithTransfersInFlight) {
  SampleSite site;
  ASSERT_TRUE(site.Start());
  site.SetAnnouncedVersion("99.0");  // a newer version: the update download starts
  site.SetPathMisbehaviour("/tmp/Corvane.rar", Misbehaviour::kNeverAnswers);
  site.SetPathMisbehaviour("/", Misbehaviour::kNeverAnswers);  // the coupon look-ups

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("corvane-exit-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path settings = folder / "corvane.ini";
  std::ofstream(settings) << "[hosts]\ntaobao_base = " << site.BaseUrl()
                          << "\ncoupon_root = " << site.BaseUrl()
                          << "\nupdate_base = " << site.BaseUrl() << "\n";
  const std::filesystem::path archive =
      std::filesystem::path(CORVANE_DRIVER_PATH).parent_path() / "Corvane.rar";
  const bool archive_was_there = std::filesystem::exists(archive);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(CORVANE_DRIVER_PATH, CORVANE_DRIVER_PATH, "--config", settings.c_str(),
            "--exercise-window", "taobao", "--close-after-ms", "6000", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Generous against a slow start-up; the program must not wait for the network's timeouts
  // (30 s for a page, none for a download) once its windows are closed.
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  EXPECT_EQ(ended, child) << "the program was still running long after its windows closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Logged(site, "/tmp/Corvane.rar")) << "the download was under way at the close";
  EXPECT_TRUE(Logged(site, "/?m=q&a=index")) << "the look-ups were under way at the close";
  if (!archive_was_there) {
    EXPECT_FALSE(std::filesystem::exists(archive)) << "no archive was saved";
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvane
