/*
 * Turns Rows into text as an aligned table, a table fitted to a terminal width, or TSV and CSV
 * lines, and maps a format word to OutputFormat. Both table writers first measure every row, then
 * lay out each row through EachRow. FitToWidth pads or cuts each field to its column width,
 * columns sit two spaces apart, and trailing spaces are trimmed. TSV escapes its separators with
 * backslash letters, while CSV quotes fields.
 */
#include "cli/output_format.h"

#include <algorithm>

#include "cli/text_width.h"

namespace corvane {
namespace {

// Writes the header first and then each data row in order, so every writer keeps the same row
// order.
template <typename WriteRow>
std::string EachRow(const Rows& rows, WriteRow write_row) {
  std::string out;
  write_row(out, rows.header);
  for (const auto& row : rows.data) write_row(out, row);
  return out;
}

bool EscapedInTsv(char c) {
  return c == '\\' || c == '\t' || c == '\r' || c == '\n';
}

// A backslash, tab, carriage return or line feed is written as a backslash and a letter; the text
// between them is copied in runs.
void AppendTsvField(std::string& out, std::string_view field) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (!EscapedInTsv(c)) continue;
    // Copies the plain text since the last escaped character in one append, then moves run past
    // the escaped one; "a<tab>b" gives "a", then a backslash and 't', then "b".
    out.append(field.substr(run, i - run));
    out += '\\';
    out += c == '\t' ? 't' : c == '\r' ? 'r' : c == '\n' ? 'n' : '\\';
    run = i + 1;
  }
  out.append(field.substr(run));
}

void AppendCsvField(std::string& out, std::string_view field) {
  // A field with no comma, double quote, CR or LF goes out bare. Otherwise it is quoted and each
  // quote is doubled, so He said "hi" becomes "He said ""hi""".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::optional<OutputFormat> OutputFormatFromWord(std::string_view word) {
  if (word == "table") return OutputFormat::kTable;
  if (word == "tsv") return OutputFormat::kTsv;
  if (word == "csv") return OutputFormat::kCsv;
  if (word == "json") return OutputFormat::kJson;
  return std::nullopt;
}

std::string FormatAsTable(const Rows& rows) {
  std::vector<int> widths(rows.header.size(), 0);
  auto measure = [&](const std::vector<std::string>& row) {
    // The loop is also bounded by widths.size(), so fields past the header's count are never
    // measured.
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], std::min(DisplayWidth(row[i]), kMaxTableColumnWidth));
    }
  };
  measure(rows.header);
  for (const auto& row : rows.data) measure(row);
  return EachRow(rows, [&](std::string& out, const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      if (i > 0) line += "  ";
      line += FitToWidth(i < row.size() ? row[i] : std::string(), widths[i]);
    }
    // Drops the padding after the last column; a line of only spaces becomes empty, since npos + 1
    // is 0.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  });
}

std::string FormatForTerminal(const Rows& rows, const TerminalLayout& layout, int width) {
  const std::size_t flexible = layout.flexible;
  // The widest text of each column, the flexible one uncut and the others to the usual bound.
  std::vector<int> natural(rows.header.size(), 0);
  auto measure = [&](const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size() && i < natural.size(); ++i) {
      const int text = DisplayWidth(row[i]);
      natural[i] =
          std::max(natural[i], i == flexible ? text : std::min(text, kMaxTableColumnWidth));
    }
  };
  measure(rows.header);
  for (const auto& row : rows.data) measure(row);

  std::vector<std::size_t> shown = layout.order;
  std::vector<int> widths = natural;
  const auto total = [&] {
    // The total is two spaces between each pair of shown columns plus their widths; widths 10, 20
    // and 5 total 39.
    int sum = shown.empty() ? 0 : 2 * static_cast<int>(shown.size() - 1);
    for (std::size_t column : shown) sum += widths[column];
    return sum;
  };
  // Only when the natural widths overflow are the columns after the first `kept` cut to
  // kShortenedColumnWidth.
  if (total() > width) {
    for (std::size_t k = layout.kept; k < shown.size(); ++k) {
      widths[shown[k]] = std::min(widths[shown[k]], kShortenedColumnWidth);
    }
  }
  // The name gives up width down to a comfortable one before other columns are left out, and
  // down to the narrowest only when the columns always shown still do not fit.
  const auto shrink_flexible_to = [&](int narrowest) {
    if (const int over = total() - width; over > 0) {
      // Removes just the overflow, but stops at the smaller of `narrowest` and the column's
      // natural width, so a short name is never widened here. With natural width 50, an overflow
      // of 10 leaves 40, while an overflow of 30 stops at 32.
      widths[flexible] = std::max(std::min(narrowest, natural[flexible]), widths[flexible] - over);
    }
  };
  shrink_flexible_to(kComfortableFlexibleColumn);
  std::size_t left_out = 0;
  // Drops columns from the end of the order until the table fits, never any of the first `kept`.
  while (total() > width && shown.size() > layout.kept) {
    shown.pop_back();
    ++left_out;
  }
  shrink_flexible_to(kNarrowestFlexibleColumn);
  // Width left over after fitting goes back to the flexible column, up to its natural width.
  if (const int spare = width - total(); spare > 0) {
    widths[flexible] = std::min(natural[flexible], widths[flexible] + spare);
  }

  std::string out = EachRow(rows, [&](std::string& text, const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const std::size_t column = shown[k];
      if (k > 0) line += "  ";
      line += FitToWidth(column < row.size() ? row[column] : std::string(), widths[column]);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  });
  if (left_out > 0) {
    out += "(--wide shows " + std::to_string(left_out) +
           (left_out == 1 ? " more column)\n" : " more columns)\n");
  }
  return out;
}

void AppendTsvRow(std::string& out, const std::vector<std::string>& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += '\t';
    AppendTsvField(out, row[i]);
  }
  out += '\n';
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvField(out, row[i]);
  }
  out += "\r\n";
}

}  // namespace corvane
