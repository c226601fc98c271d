// Decoding of escaped text taken from web pages (JSON and script escapes).
#pragma once

#include <optional>
#include <string_view>

#include "text/text.h"

namespace corvane {

// Reads the GBK text as the contents of a single-quoted script string literal (every escape
// form such a literal has), then applies the script function unescape ("%uXXXX", "%XX"), and
// returns GBK. "\uXXXX" escapes are decoded too. Carriage returns, line feeds and apostrophes are
// kept as they are. Returns the empty text when the text cannot be read as a literal (for
// instance when it ends in a single backslash).
Text UnescapeText(std::string_view gbk);

// The same, but tells a failure (nullopt) apart from an empty result.
std::optional<Text> TryUnescapeText(std::string_view gbk);

}  // namespace corvane
