// Decoding of escaped text taken from web pages (JSON and script escapes).
#pragma once

#include <string_view>

#include "text/text.h"

namespace corvane {

// Reads the GBK text as the contents of a single-quoted script string literal (every escape
// form such a literal has), then applies the script function unescape ("%uXXXX", "%XX"), and
// returns GBK. "\uXXXX" escapes are decoded too. Carriage returns, line feeds and apostrophes are
// kept as they are. Returns the empty text when the text cannot be read as a literal (for
// instance when it ends in a single backslash).
Text UnescapeText(std::string_view gbk);

}  // namespace corvane
