// GBK <-> UTF-8 through the system's converter, a call per malformed piece: the slow reference
// that the program's table-driven conversions are checked against. Each reads malformed input
// and characters GBK lacks as text/codepage.h says.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

std::string GbkToUtf8ByConverter(std::string_view gbk);
std::string Utf8ToGbkByConverter(std::string_view utf8);
// GBK as it reads after a trip to UTF-16 and back.
std::string GbkNormalizedByConverter(std::string_view gbk);

}  // namespace corvane
