// Decoding of escaped text taken from web pages (JSON and script escapes).
#pragma once

#include <optional>
#include <string_view>

#include "text/text.h"

namespace corvane {

// Decodes a text the way a script would that holds it in a single-quoted string literal and
// returns unescape() of that literal:
//  - every "\u" becomes "%u" first, so "\uXXXX" is decoded like "%uXXXX";
//  - the literal's escapes are read (\b \t \n \v \f \r, octal, \xHH, any other \c gives c);
//  - unescape turns "%uXXXX" into that UTF-16 unit and "%XX" into the character U+00XX; any
//    other '%' stays;
//  - apostrophes and line breaks (CRLF, lone CR, lone LF) are kept, a line break also after a
//    backslash; a right single quotation mark (U+2019) comes back as an apostrophe and "{$}" as
//    CRLF, also when an escape produced it;
//  - the text is read through GBK and so is the result: a malformed sequence or a character GBK
//    lacks becomes '?'.
// Works on characters, never on the bytes of a character. Linear in the input length.
// Returns the empty text when the text cannot be read as a literal: it ends in an unpaired
// backslash, or "\x" is not followed by two hex digits.
Text UnescapeText(std::string_view text);

// The same, but returns nullopt on failure, so a failure can be told apart from an empty result.
std::optional<Text> TryUnescapeText(std::string_view text);

}  // namespace corvane
