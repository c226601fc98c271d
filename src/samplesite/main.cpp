// corvane-samplesite [--port N] [--latency-ms N] [--keep-alive SECONDS] [--announce VERSION]
// [--tls] [--end-with-input] [--no-drift] [--ask-login|--ask-check] Serves the sample site on
// 127.0.0.1, prints its base address (and with --tls, on a second line, the path of its certificate
// file) and runs until SIGINT or SIGTERM (or, with --end-with-input, until its standard input
// closes). Drifting prices follow the system clock, as in the demonstration, unless --no-drift.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "samplesite/sample_site.h"

namespace {

constexpr char kSynopsis[] =
    "corvane-samplesite [--port N] [--latency-ms N] [--keep-alive SECONDS] "
    "[--announce VERSION] [--tls] [--end-with-input] [--no-drift] [--ask-login|--ask-check]\n";

constexpr char kHelp[] =
    "Serves the sample site of Corvane on 127.0.0.1: pages of every source, product pictures\n"
    "and the update server's files, for trying the programs without the internet. Prints its\n"
    "address on the first line and serves until it is interrupted.\n"
    "\n"
    "Options:\n"
    "  --port N              listen on port N (default 0: a free port)\n"
    "  --latency-ms N        add one round trip of N ms to every request, and one more for a\n"
    "                        connection's first request (two with --tls)\n"
    "  --keep-alive SECONDS  close a connection left idle that long (default 5)\n"
    "  --announce VERSION    the version the update server announces (default " CORVANE_VERSION
    ")\n"
    "  --tls                 serve https with a certificate made at start, whose file's path\n"
    "                        follows the address as \"certificate: PATH\" (removed at the end)\n"
    "  --end-with-input      also end when standard input closes (how corvane --demo and\n"
    "                        corvane-cli --demo end the site they start with themselves)\n"
    "  --no-drift            keep every price at the catalog's (by default some products get\n"
    "                        cheaper minute by minute, following the system clock)\n"
    "  --ask-login           answer every product search with a redirect to a login page,\n"
    "                        as a real site does without a logged-in cookie\n"
    "  --ask-check           answer every product search with a page that asks for a slider\n"
    "                        check in the browser\n"
    "  --help                print this help and exit\n"
    "  --version             print the version and exit\n";

bool ParseCount(const char* text, int max, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > max) return false;
  out = static_cast<int>(value);
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: %s", kSynopsis);
  return 2;
}

// Reads standard input to its end (the parent's pipe closing, whether the parent ended or was
// killed), then asks the process to stop as a signal would.
void EndWithInput() {
  std::thread([] {
    char byte;
    ssize_t got;
    while ((got = ::read(STDIN_FILENO, &byte, 1)) > 0 || (got < 0 && errno == EINTR)) {
    }
    ::kill(::getpid(), SIGTERM);
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  corvane::SampleSiteOptions options;
  options.clock = [] { return std::chrono::system_clock::now(); };
  bool end_with_input = false;
  // How the product search answers: with its results, a login redirect or a check page.
  corvane::Misbehaviour search_answer = corvane::Misbehaviour::kNone;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("Usage: %s", kSynopsis);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("corvane-samplesite " CORVANE_VERSION);
      return 0;
    }
    if (arg == "--tls") {
      options.tls = true;
      continue;
    }
    if (arg == "--no-drift") {
      options.clock = nullptr;
      continue;
    }
    if (arg == "--ask-login" || arg == "--ask-check") {
      search_answer = arg == "--ask-login" ? corvane::Misbehaviour::kAsksLogin
                                           : corvane::Misbehaviour::kAsksCheck;
      continue;
    }
    if (arg == "--end-with-input") {
      end_with_input = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    int number = 0;
    if (arg == "--port") {
      if (!ParseCount(argv[++i], 65535, number)) return Usage();
      options.port = number;
    } else if (arg == "--latency-ms") {
      if (!ParseCount(argv[++i], 600000, number)) return Usage();
      options.latency = std::chrono::milliseconds(number);
    } else if (arg == "--keep-alive") {
      if (!ParseCount(argv[++i], 3600, number) || number < 1) return Usage();
      options.keep_alive_seconds = number;
    } else if (arg == "--announce") {
      options.announced_version = argv[++i];
    } else {
      return Usage();
    }
  }

  // Block the stop signals before any thread starts, so that only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (end_with_input) EndWithInput();

  corvane::SampleSite site(options);
  if (!site.Start()) {
    std::fprintf(stderr, "corvane-samplesite: cannot listen on 127.0.0.1 port %d%s\n", options.port,
                 options.tls ? " (or cannot make its certificate)" : "");
    return 1;
  }
  site.SetPathMisbehaviour("/search", search_answer);
  // The address alone on the first line, for scripts that read it.
  std::printf("%s\n", site.BaseUrl().c_str());
  if (options.tls) std::printf("certificate: %s\n", site.CertificateFile().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  site.Stop();
  return 0;
}
