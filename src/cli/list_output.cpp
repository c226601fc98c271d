/*
 * Writes one command's list in the chosen format through ListWriter. The constructor writes the
 * opening (the JSON object's start, or the TSV or CSV header), each Add goes to AddObject or
 * AddRow, and End closes the list. JSON, TSV and CSV items go out as they arrive, while table rows
 * wait in table_ until End, since column widths need every row. End must come once and last, or
 * the JSON stays unclosed and a table is never written.
 */
#include "cli/list_output.h"

#include "cli/json_output.h"

namespace corvane {

// width_ is kept only for the table, so a terminal width never reaches TSV, CSV or JSON. use_
// follows from it: a table with width 80 gives kTerminal, and a table with width 0 gives kTable.
ListWriter::ListWriter(std::ostream& out, OutputFormat format, ListShape shape, int terminal_width)
    : out_(out),
      format_(format),
      shape_(std::move(shape)),
      width_(format == OutputFormat::kTable ? terminal_width : 0),
      use_(format != OutputFormat::kTable ? RowUse::kData
           : width_ > 0                   ? RowUse::kTerminal
                                          : RowUse::kTable) {
  if (format_ == OutputFormat::kJson) {
    out_ << "{" << JsonText(shape_.member) << ":[";
  } else if (format_ != OutputFormat::kTable) {
    WriteLine(shape_.keys);
  }
}

void ListWriter::WriteLine(const std::vector<std::string>& row) {
  std::string line;
  (format_ == OutputFormat::kCsv ? AppendCsvRow : AppendTsvRow)(line, row);
  out_ << line;
}

void ListWriter::AddObject(const nlohmann::ordered_json& object) {
  // The comma goes before every object but the first, so the array never ends with a comma.
  if (count_++ > 0) out_ << ',';
  out_ << JsonText(object);
}

void ListWriter::AddRow(std::vector<std::string> row) {
  ++count_;
  if (format_ == OutputFormat::kTable) {
    table_.data.push_back(std::move(row));
    return;
  }
  WriteLine(row);
}

void ListWriter::End(const nlohmann::ordered_json& json_after, const std::string& table_after) {
  if (format_ == OutputFormat::kJson) {
    out_ << ']';
    for (const auto& [key, value] : json_after.items()) {
      out_ << ',' << JsonText(key) << ':' << JsonText(value);
    }
    out_ << "}\n";
    return;
  }
  if (format_ != OutputFormat::kTable) return;
  // An empty table with empty_table set prints that line alone, with no header and no table_after.
  if (table_.data.empty() && !shape_.empty_table.empty()) {
    out_ << shape_.empty_table << "\n";
    return;
  }
  if (use_ == RowUse::kTerminal) {
    table_.header = shape_.terminal_header.empty() ? shape_.table_header : shape_.terminal_header;
    out_ << FormatForTerminal(table_, shape_.layout, width_);
  } else {
    table_.header = shape_.table_header;
    out_ << FormatAsTable(table_);
  }
  out_ << table_after;
}

nlohmann::ordered_json JsonOrNull(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}

}  // namespace corvane
