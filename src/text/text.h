// Text: the program's text type. A byte string in GBK (code page 936); the empty text and an
// absent text are the same. UTF-16 text is a std::u16string of code units.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

using Text = std::string;
using Utf16 = std::u16string;

}  // namespace corvane
