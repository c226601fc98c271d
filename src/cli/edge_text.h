// Conversion of command-line input (UTF-8) into the core's GBK texts, refusing what GBK cannot
// hold instead of silently turning it into question marks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace corvane {

// `utf8` as GBK; nullopt when it is not valid UTF-8 or holds a character GBK lacks.
std::optional<Text> Utf8ToGbkExact(std::string_view utf8);

// `address` with every byte from 0x80 up written as '%' and two hex digits: a UTF-8 address
// becomes ASCII, which reads the same as GBK, and a character GBK lacks goes out as its UTF-8
// bytes.
std::string PercentEncodeNonAscii(std::string_view address);

}  // namespace corvane
