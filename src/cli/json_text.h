// Pieces of JSON text, appended to a string as they are written: for output written a record at a
// time rather than built whole as a document first.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Appends `utf8` as a quoted JSON string: '"' and '\' escaped, the control characters below 0x20
// as \b \f \n \r \t or \u00XX, other characters as they are. Each malformed UTF-8 sequence (its
// longest start that could still have been right, or else its one byte) becomes U+FFFD; nothing
// is an error. The text is what WriteJson writes for the same string.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace corvane
