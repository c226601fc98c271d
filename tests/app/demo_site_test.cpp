// The sample site program that --demo runs: found beside the program or on PATH, started as a
// child that says its address and certificate, and ended with its parent, however that ends.
#include "app/demo_site.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/site_process.h"
#include "net/fetch.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using corvane::testing::ScopedEnvironment;
using testing_support::TempFolder;

constexpr char kSiteProgram[] = CORVANE_SAMPLESITE_DIR "/corvane-samplesite";

// Waits up to 20 s for process `pid` (not necessarily a child of this one) to end.
bool Ends(pid_t pid) {
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return errno == ESRCH;
  pollfd watched{pidfd, POLLIN, 0};
  const bool ended = ::poll(&watched, 1, 20'000) == 1;
  ::close(pidfd);
  return ended;
}

TEST(DemoSiteTest, FindsTheProgramOnPathAndSaysSoWhenItIsMissing) {
  // The test program's folder holds no sample site program: PATH decides.
  const TempFolder folder;
  const std::string program = folder / kSampleSiteProgram;
  std::ofstream(program) << "#!/bin/sh\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  {
    const ScopedEnvironment path("PATH", "/nonexistent::" + folder.path());
    EXPECT_EQ(FindSampleSiteProgram(), program);
  }
  const ScopedEnvironment path("PATH", "/nonexistent");
  EXPECT_EQ(FindSampleSiteProgram(), std::nullopt);
  SourceConfig config;
  config.taobao_base = "https://shop.example";
  std::string error;
  EXPECT_EQ(StartDemoSite(config, &error), nullptr);
  EXPECT_NE(error.find("corvane-samplesite was found neither beside this program"),
            std::string::npos)
      << error;
  EXPECT_EQ(config.taobao_base, "https://shop.example");  // left as it was
}

// A program of that name in the current folder, reached through a relative PATH entry, is never
// run: the current folder may be anyone's.
TEST(DemoSiteTest, RelativePathEntriesAreNotSearched) {
  const TempFolder folder;
  std::filesystem::create_directories(folder / "bin");
  for (const std::string& where :
       {std::string(kSampleSiteProgram), "bin/" + std::string(kSampleSiteProgram)}) {
    std::ofstream(folder / where) << "#!/bin/sh\n";
    std::filesystem::permissions(folder / where, std::filesystem::perms::owner_all);
  }
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  for (const char* entries : {".", "::", "bin", "./bin", "bin/"}) {
    SCOPED_TRACE(entries);
    const ScopedEnvironment path("PATH", std::string("/nonexistent:") + entries);
    EXPECT_EQ(FindSampleSiteProgram(), std::nullopt);
  }
  std::filesystem::current_path(was);
}

TEST(DemoSiteTest, TheChildServesHttpsAndRemovesItsCertificateWhenEnded) {
  const ScopedEnvironment path("PATH", CORVANE_SAMPLESITE_DIR);
  SourceConfig config;
  std::string error;
  std::unique_ptr<SiteProcess> site = StartDemoSite(config, &error);
  ASSERT_NE(site, nullptr) << error;
  const std::string certificate = site->certificate_file();
  EXPECT_TRUE(std::filesystem::exists(certificate));
  EXPECT_EQ(config.taobao_base, site->base_url());
  EXPECT_EQ(config.coupon_root, site->base_url());
  EXPECT_EQ(config.update_base, site->base_url());
  EXPECT_EQ(config.fetch.ca_file, certificate);
  const FetchResult answer = FetchRaw(site->base_url() + "/tmp/tmp.txt", config.fetch);
  EXPECT_EQ(answer.error, FetchError::kNone) << answer.message;
  EXPECT_EQ(answer.status, 200);
  const pid_t pid = site->pid();
  site.reset();
  EXPECT_TRUE(Ends(pid));
  EXPECT_FALSE(std::filesystem::exists(certificate));
}

// The site ends with the process that started it, even one killed without a chance to clean up.
TEST(DemoSiteTest, TheChildEndsWhenItsParentIsKilled) {
  int report[2];
  ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);  // the site must not hold it open
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    std::string error;
    std::unique_ptr<SiteProcess> site =
        SiteProcess::Start(kSiteProgram, {"--tls", "--end-with-input"}, &error);
    const pid_t site_pid = site == nullptr ? -1 : site->pid();
    const std::string certificate = site == nullptr ? "" : site->certificate_file();
    (void)!::write(report[1], &site_pid, sizeof site_pid);
    (void)!::write(report[1], certificate.data(), certificate.size());
    ::close(report[1]);
    ::pause();
    ::_exit(0);
  }
  ::close(report[1]);
  pid_t site_pid = -1;
  ASSERT_EQ(::read(report[0], &site_pid, sizeof site_pid), static_cast<ssize_t>(sizeof site_pid));
  std::string certificate;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(report[0], buffer, sizeof buffer)) > 0) certificate.append(buffer, got);
  ::close(report[0]);
  ::kill(parent, SIGKILL);
  ::waitpid(parent, nullptr, 0);
  ASSERT_GT(site_pid, 0);
  EXPECT_TRUE(Ends(site_pid)) << "the sample site outlived its parent";
  EXPECT_FALSE(std::filesystem::exists(certificate)) << "it ended as asked, cleaning up";
}

TEST(DemoSiteTest, AProgramThatDoesNotServeIsToldApart) {
  const struct {
    std::string program;
    std::string says;
  } cases[] = {
      {"/nonexistent/corvane-samplesite", "cannot run /nonexistent/corvane-samplesite"},
      {"/bin/false", "/bin/false did not start serving: it ended with exit code 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    std::string error;
    EXPECT_EQ(SiteProcess::Start(c.program, {}, &error), nullptr);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace corvane
