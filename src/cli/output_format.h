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
// Appends one row as a line of tab-separated values; a backslash, tab, carriage return or line
// feed in a field is written as \\, \t, \r or \n so that every field stays whole and on its line.
void AppendTsvRow(std::string& out, const std::vector<std::string>& row);
// Appends one row as a CSV line (RFC 4180): a CRLF line end; a field holding a comma, double
// quote, CR or LF is quoted, with double quotes doubled.
void AppendCsvRow(std::string& out, const std::vector<std::string>& row);

}  // namespace corvane
