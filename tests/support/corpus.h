// The corpus of saved pages (../shared/corpus beside the clone). A test that reads it ends when it
// is missing: skipped on a machine without it, failed where the environment variable CI is set,
// since there a missing corpus means the set-up is broken and the test would check nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace corvane::test_corpus {

// CORVANE_CORPUS_DIR/`part`.
inline std::filesystem::path CorpusPath(std::string_view part) {
  return std::filesystem::path(CORVANE_CORPUS_DIR) / part;
}

// True where the tests run for CI (CI set and not empty).
inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace corvane::test_corpus

// Ends the test (a skip, or a failure in CI) when the corpus file or folder `part` is missing.
#define CORVANE_REQUIRE_CORPUS(part)                                                       \
  do {                                                                                     \
    const std::filesystem::path corpus_path = ::corvane::test_corpus::CorpusPath(part);    \
    if (!std::filesystem::exists(corpus_path)) {                                           \
      if (::corvane::test_corpus::RunningInCi()) FAIL() << "no corpus at " << corpus_path; \
      GTEST_SKIP() << "no corpus at " << corpus_path;                                      \
    }                                                                                      \
  } while (false)
