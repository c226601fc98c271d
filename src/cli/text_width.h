// Column widths of UTF-8 text on a terminal, for aligned tables.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Terminal columns `utf8` takes: two for each wide East Asian character (CJK, full-width forms,
// Hangul), one for any other character; a malformed byte counts as one column.
int DisplayWidth(std::string_view utf8);

// `utf8` made exactly `width` columns wide: cut at a character boundary with a trailing "…" when
// it is wider, padded with spaces when narrower. Control characters become spaces so a field
// cannot break the table's lines.
std::string FitToWidth(std::string_view utf8, int width);

}  // namespace corvane
