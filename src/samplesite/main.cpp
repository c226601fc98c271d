// corvane-samplesite [--port N] [--latency-ms N] [--keep-alive SECONDS] [--announce VERSION]
// [--tls] [--no-drift] Serves the sample site on 127.0.0.1, prints its base address (and with
// --tls, on a second line, the path of its certificate file) and runs until SIGINT or SIGTERM.
// Drifting prices follow the system clock, as in the demonstration, unless --no-drift.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "samplesite/sample_site.h"

namespace {

bool ParseCount(const char* text, int max, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > max) return false;
  out = static_cast<int>(value);
  return true;
}

int Usage() {
  std::fputs(
      "usage: corvane-samplesite [--port N] [--latency-ms N] [--keep-alive SECONDS] "
      "[--announce VERSION] [--tls] [--no-drift]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  corvane::SampleSiteOptions options;
  options.clock = [] { return std::chrono::system_clock::now(); };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--tls") {
      options.tls = true;
      continue;
    }
    if (arg == "--no-drift") {
      options.clock = nullptr;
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

  // Block the stop signals before the server's threads start, so that only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  corvane::SampleSite site(options);
  if (!site.Start()) {
    std::fprintf(stderr, "corvane-samplesite: cannot listen on 127.0.0.1 port %d%s\n", options.port,
                 options.tls ? " (or cannot make its certificate)" : "");
    return 1;
  }
  // The address alone on the first line, for scripts that read it.
  std::printf("%s\n", site.BaseUrl().c_str());
  if (options.tls) std::printf("certificate: %s\n", site.CertificateFile().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  site.Stop();
  return 0;
}
