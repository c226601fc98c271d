// Writing rows of UTF-8 fields as an aligned table, tab-separated values or CSV.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class OutputFormat { kTable, kTsv, kCsv, kJson };

// "table", "tsv", "csv" or "json"; nullopt for any other word.
std::optional<OutputFormat> OutputFormatFromWord(std::string_view word);

// A header row and data rows of UTF-8 fields; every row has as many fields as the header.
struct Rows {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> data;
};

// Widest a table column gets; longer fields are cut with an ellipsis.
inline constexpr int kMaxTableColumnWidth = 40;

// Aligned columns (wide characters count two columns), two spaces apart, no trailing spaces.
std::string FormatAsTable(const Rows& rows);

// How a table is laid out on a terminal: its columns in the order a reader wants them, how many
// of those always show, and the column (the product's name) that takes the width left over.
struct TerminalLayout {
  std::vector<std::size_t> order;  // column indices of the rows, each once; others never show
  std::size_t kept = 0;            // the first `kept` of `order` are never left out
  std::size_t flexible = 0;        // column index: grows to its whole text, or shrinks
};

// What the flexible column keeps before other columns are left out, and the narrowest it gets;
// what the columns that may be left out are shortened to first.
inline constexpr int kComfortableFlexibleColumn = 32;
inline constexpr int kNarrowestFlexibleColumn = 16;
inline constexpr int kShortenedColumnWidth = 12;

// The table as FormatAsTable writes it, in the layout's column order and within `width` terminal
// columns where that can be done: the columns that may be left out are shortened first, then the
// flexible column gives up width down to a comfortable one, then columns are left out from the
// last, then the flexible column narrows further; with width to spare the flexible column shows
// more of its text. When columns were left out, a last line says how many
// and that --wide shows them: "(--wide shows 2 more columns)".
std::string FormatForTerminal(const Rows& rows, const TerminalLayout& layout, int width);
// Appends one row as a line of tab-separated values; a backslash, tab, carriage return or line
// feed in a field is written as \\, \t, \r or \n so that every field stays whole and on its line.
void AppendTsvRow(std::string& out, const std::vector<std::string>& row);
// Appends one row as a CSV line (RFC 4180): a CRLF line end; a field holding a comma, double
// quote, CR or LF is quoted, with double quotes doubled.
void AppendCsvRow(std::string& out, const std::vector<std::string>& row);

}  // namespace corvane
