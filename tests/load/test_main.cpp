// The load test's main: the GUI tests' main, with a small AddressSanitizer quarantine so that the
// resident memory it reads settles within a few rounds instead of growing by the quarantine.
#include "ui/test_main.cpp"

extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}
