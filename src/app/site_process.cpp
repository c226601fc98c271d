#include "app/site_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

// A child that prints nothing for this long is taken for hung, not slow.
constexpr auto kStartLimit = std::chrono::seconds(20);
// How long the end waits for the child to stop serving (and remove its certificate file).
constexpr int kEndLimitMs = 2000;

std::string Describe(int status) {
  if (WIFEXITED(status)) return "it ended with exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("it was ended by ") + strsignal(WTERMSIG(status));
  return "it ended";
}

// Waits up to `limit_ms` for `pid` to end; true when it has ended and been reaped.
bool WaitFor(pid_t pid, int limit_ms, int* status) {
  // A pidfd turns the wait into one poll; without one (an old kernel) the child is asked once.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd watched{pidfd, POLLIN, 0};
    while (::poll(&watched, 1, limit_ms) < 0 && errno == EINTR) {
    }
    ::close(pidfd);
  }
  return ::waitpid(pid, status, WNOHANG) == pid;
}

}  // namespace

std::unique_ptr<SiteProcess> SiteProcess::Start(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                std::string* error) {
  int input[2];
  int output[2];
  if (::pipe2(input, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  if (::pipe2(output, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    ::close(input[0]);
    ::close(input[1]);
    return nullptr;
  }
  std::unique_ptr<SiteProcess> site(new SiteProcess());
  site->input_ = input[1];
  site->output_ = output[0];

  // The child's standard input and output are the pipes' other ends; every other descriptor of
  // ours closes on exec, so that no other child keeps the input pipe open.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // The stop signals as a fresh program has them, whatever this process blocks or ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &stop);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int spawned =
      ::posix_spawn(&site->pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  ::close(output[1]);
  if (spawned != 0) {
    site->pid_ = -1;
    *error = "cannot run " + program + ": " + std::strerror(spawned);
    return nullptr;
  }

  // The address, then with --tls the certificate line.
  const bool tls = std::find(arguments.begin(), arguments.end(), "--tls") != arguments.end();
  std::string text;
  const Clock::time_point deadline = Clock::now() + kStartLimit;
  for (;;) {
    std::size_t end_of_line;
    while ((end_of_line = text.find('\n')) != std::string::npos) {
      const std::string line = text.substr(0, end_of_line);
      text.erase(0, end_of_line + 1);
      constexpr std::string_view kCertificate = "certificate: ";
      if (site->base_url_.empty()) {
        site->base_url_ = line;
      } else if (line.starts_with(kCertificate)) {
        site->certificate_file_ = line.substr(kCertificate.size());
      }
    }
    if (!site->base_url_.empty() && (!tls || !site->certificate_file_.empty())) return site;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd watched{site->output_, POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&watched, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      *error =
          program + " did not say its address within " + std::to_string(kStartLimit.count()) + " s";
      return nullptr;  // the destructor ends it
    }
    char buffer[1024];
    const ssize_t got = ::read(site->output_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      int status = 0;
      *error = program + " did not start serving";
      if (WaitFor(site->pid_, kEndLimitMs, &status)) {
        site->pid_ = -1;
        *error += ": " + Describe(status);
      }
      return nullptr;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

SiteProcess::~SiteProcess() {
  // The closed pipe ends the child; the signal only makes it sooner.
  if (input_ >= 0) ::close(input_);
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    if (!WaitFor(pid_, kEndLimitMs, &status)) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  if (output_ >= 0) ::close(output_);
}

}  // namespace corvane
