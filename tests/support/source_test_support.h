// Small helpers shared by the source tests.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/text.h"

namespace corvane::testing {

// The whole file; nullopt when it cannot be read.
inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A UTF-8 page as a fetch hands it to the parsers: characters GBK lacks read '?'.
inline std::string Fetched(std::string_view utf8) {
  return Utf8ThroughGbk(utf8);
}

// A UTF-8 fixture of tests/data as a fetch hands it over (Fetched), or the empty text when it is
// missing.
inline std::string PageFixture(const std::string& name) {
  return Fetched(ReadFile(std::string(CORVANE_TEST_DATA) + "/" + name).value_or(""));
}

}  // namespace corvane::testing
