// The desktop program's end with work in flight: from the close of its last window to the end of
// its process, against a sample site (run here) that never answers the coupon look-ups nor the
// update download:
//   program_exit DRIVER CLOSE_AFTER_MS RUNS
// Each run starts DRIVER (corvane-driver: the desktop program's start-up with the hooks of tests)
// offscreen with a settings file pointing every host at the site; it
// opens the Welcome window (which checks for an update: the site announces a newer version, so
// the download starts), searches in the product search window, looks up every row's coupon and,
// after CLOSE_AFTER_MS, closes every window, saying so on standard error. Prints per run
// "exit_ms MS", and what was in flight at the close: "lookups N", "download 0|1".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "samplesite/sample_site.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kClosingLine = "corvane: closing every window";
constexpr auto kRunLimit = std::chrono::seconds(60);

int Count(const SampleSite& site, std::string_view prefix) {
  int count = 0;
  for (const std::string& target : site.RequestLog()) count += target.starts_with(prefix) ? 1 : 0;
  return count;
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

pid_t Launch(const std::string& program, const fs::path& settings, const std::string& close_ms,
             int stderr_fd) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::dup2(stderr_fd, STDERR_FILENO);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  for (const char* name :
       {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
    ::unsetenv(name);
  }
  ::execl(program.c_str(), program.c_str(), "--config", settings.c_str(), "--exercise-window",
          "taobao", "--close-after-ms", close_ms.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

// One run; false when the program failed or did not end in time.
bool Run(const std::string& program, const std::string& close_ms, const fs::path& folder) {
  SampleSite site;
  if (!site.Start()) return false;
  site.SetAnnouncedVersion("99.0");
  site.SetPathMisbehaviour("/tmp/Corvane.rar", Misbehaviour::kNeverAnswers);
  site.SetPathMisbehaviour("/", Misbehaviour::kNeverAnswers);  // the coupon look-ups
  const fs::path settings = folder / "corvane.ini";
  std::ofstream(settings) << "[hosts]\ntaobao_base = " << site.BaseUrl()
                          << "\ncoupon_root = " << site.BaseUrl()
                          << "\nupdate_base = " << site.BaseUrl() << "\n";

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t child = Launch(program, settings, close_ms, fds[1]);
  ::close(fds[1]);
  std::string text;
  std::string line;
  Clock::time_point closing{};
  Clock::time_point ended{};
  int status = 0;
  const Clock::time_point deadline = Clock::now() + kRunLimit;
  while (Clock::now() < deadline) {
    pollfd watched{fds[0], POLLIN, 0};
    if (::poll(&watched, 1, 1) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
      const Clock::time_point now = Clock::now();
      for (ssize_t i = 0; i < got; ++i) {
        if (buffer[i] != '\n') {
          line += buffer[i];
          continue;
        }
        if (line == kClosingLine) {
          closing = now;
        } else {
          std::fprintf(stderr, "%s\n", line.c_str());
        }
        line.clear();
      }
    }
    if (::waitpid(child, &status, WNOHANG) == child) {
      ended = Clock::now();
      break;
    }
  }
  ::close(fds[0]);
  if (ended == Clock::time_point{}) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    std::fprintf(stderr, "program_exit: the program was still running after %lld s\n",
                 static_cast<long long>(kRunLimit.count()));
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || closing == Clock::time_point{}) {
    std::fprintf(stderr, "program_exit: the program failed or never said it closed\n");
    return false;
  }
  std::printf("exit_ms %.1f\nlookups %d\ndownload %d\n", MsBetween(closing, ended),
              Count(site, "/?m=q&a=index"), Count(site, "/tmp/Corvane.rar") > 0 ? 1 : 0);
  std::fflush(stdout);
  return true;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: corvane_bench_program_exit DRIVER CLOSE_AFTER_MS RUNS\n", stderr);
    return 2;
  }
  const corvane::fs::path folder =
      corvane::fs::temp_directory_path() / ("corvane-bench-exit-" + std::to_string(::getpid()));
  corvane::fs::create_directories(folder);
  bool ok = true;
  for (int run = 0; ok && run < std::atoi(argv[3]); ++run) {
    ok = corvane::Run(argv[1], argv[2], folder);
  }
  corvane::fs::remove_all(folder);
  return ok ? 0 : 1;
}
