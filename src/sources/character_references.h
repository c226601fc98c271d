// Reading HTML text as the characters it stands for: the character references a page writes in
// place of the characters that markup reserves.
#pragma once

#include <string_view>

#include "text/text.h"

namespace corvane {

// `html` (UTF-8) with its character references replaced by their characters: "&amp;", "&lt;",
// "&gt;", "&quot;", "&apos;", and the numeric "&#39;" / "&#x27;" forms of any character. A
// reference that is unknown, unterminated or names no character (0, a surrogate, past U+10FFFF)
// stays as it is, so that no text is lost.
Text DecodeCharacterReferences(std::string_view html);

}  // namespace corvane
