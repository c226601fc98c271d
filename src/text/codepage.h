// Code-page conversion between GBK (code page 936), UTF-16 and UTF-8.
// Every conversion runs over the whole input and never fails: a character that GBK lacks becomes
// one question mark, and a malformed input sequence (a byte that starts no character, or the
// longest piece of a character that cannot be completed) becomes one question mark while the rest
// of the text converts intact.
#pragma once

#include <optional>
#include <string_view>

#include "text/gbk.h"
#include "text/text.h"

namespace corvane {

// GBK bytes -> UTF-16 code units (one per GBK character).
Utf16 GbkToUtf16(GbkView gbk);
// UTF-16 -> GBK; a character GBK lacks (or a lone surrogate) becomes '?'.
Gbk Utf16ToGbk(std::u16string_view utf16);
// GBK -> UTF-8 bytes.
std::string GbkToUtf8(GbkView gbk);
// UTF-8 -> GBK; a character GBK lacks becomes '?', a malformed sequence becomes '?'.
Gbk Utf8ToGbk(std::string_view utf8);
// UTF-8 -> GBK for text a user typed, where a '?' in place of a character would quietly change
// what is asked for (a keyword, a pattern); nullopt when `utf8` is malformed or holds a character
// GBK lacks or writes as another.
std::optional<Gbk> Utf8ToGbkExactly(std::string_view utf8);

// UTF-8 as it reads after a trip through GBK: a character GBK lacks and a malformed sequence
// become '?', a character GBK writes as another becomes that one. Text read from outside passes
// through here once, so that the program's text holds only what GBK can write.
std::string Utf8ThroughGbk(std::string_view utf8);

// Decodes bytes written in the named character set (any name iconv knows, case-insensitive:
// "utf-8", "gbk", "gb2312", "gb18030", "iso-8859-1", "utf-16le", ...) into GBK.
// Returns nullopt when the character set is unknown. A malformed sequence becomes one '?' and the
// text after it reads as it is: one code unit in UTF-16 and UTF-32, one character elsewhere.
std::optional<Gbk> CharsetToGbk(std::string_view bytes, std::string_view charset);

}  // namespace corvane
