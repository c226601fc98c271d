#include "cli/output_format.h"

#include <algorithm>

#include "cli/text_width.h"

namespace corvane {
namespace {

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
    out.append(field.substr(run, i - run));
    out += '\\';
    out += c == '\t' ? 't' : c == '\r' ? 'r' : c == '\n' ? 'n' : '\\';
    run = i + 1;
  }
  out.append(field.substr(run));
}

void AppendCsvField(std::string& out, std::string_view field) {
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
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  });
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
