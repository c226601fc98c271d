// Table-driven conversion between GBK and UTF-8. The tables are made when the program is built,
// from the system's converter (gbk_table_data.h), so the results are the converter's own, byte
// for byte (codepage.h says how malformed input reads; tests/support/reference_converters.h holds
// the converter's reference); a page converts at memory speed instead of through a call per piece.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Appends `gbk` converted to UTF-8 to `out`.
void AppendGbkAsUtf8(std::string_view gbk, std::string& out);
// Appends `utf8` converted to GBK to `out`.
void AppendUtf8AsGbk(std::string_view utf8, std::string& out);
// The same; returns whether the GBK text converts back to `utf8` unchanged (false when `utf8` is
// malformed or holds a character GBK lacks or writes as another).
bool AppendUtf8AsGbkExactly(std::string_view utf8, std::string& out);
// Whether AppendUtf8AsGbkExactly would return true for `utf8`, told without writing anything.
bool Utf8ReadsBackExactly(std::string_view utf8);
// Appends `utf8` to `out` as it reads after a trip to GBK and back, in one pass: what GBK lacks
// and malformed pieces become '?', and a character GBK writes as another becomes that one.
void AppendUtf8ThroughGbk(std::string_view utf8, std::string& out);
// The same in the text's own room where no character grows on the trip (so for the system's GBK),
// else through a copy: for a page too large to hold twice.
void Utf8ThroughGbkInPlace(std::string& text);
// Appends `gbk` to `out` as it reads after a trip to UTF-16 and back: malformed and unassigned
// characters become '?', and a character with two codes takes the one GBK writes.
void AppendGbkNormalized(std::string_view gbk, std::string& out);

}  // namespace corvane
