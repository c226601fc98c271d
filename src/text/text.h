// Text: the program's text type. A byte string in UTF-8 that holds only what GBK can write (text
// read from outside passes through GBK once); the empty text and an absent text are the same.
// GBK text has types of its own (text/gbk.h). UTF-16 text is a std::u16string of code units.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

using Text = std::string;
using Utf16 = std::u16string;

}  // namespace corvane
