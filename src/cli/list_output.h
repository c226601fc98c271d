// The one writer of the command line's lists (records, deals, the history, the watch list, a
// check's findings) in every format: the aligned table (laid out for a terminal when it is one),
// TSV, CSV and JSON, an item at a time but for the table, whose widths need every row.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/output_format.h"

namespace corvane {

// What a row is made for: data (TSV, CSV), an aligned table, or a table on a terminal.
enum class RowUse { kData, kTable, kTerminal };

// How a command's list is written.
struct ListShape {
  std::string member;                        // JSON: {"member":[...]}
  std::vector<std::string> keys;             // the TSV and CSV header
  std::vector<std::string> table_header;     // the aligned table's header, in the grid's words
  std::vector<std::string> terminal_header;  // on a terminal, when not table_header
  TerminalLayout layout;                     // of the table on a terminal
  std::string empty_table;                   // the table's line for no item; empty: the header
};

class ListWriter {
 public:
  // `terminal_width` is CliContext::TerminalWidth() (0: no terminal, or --wide).
  ListWriter(std::ostream& out, OutputFormat format, ListShape shape, int terminal_width);

  // Adds one item: `json_of()` gives its JSON object, `row_of(RowUse)` its fields, each field
  // UTF-8 and as many as the header in use; only the one the format needs is called.
  template <typename JsonOf, typename RowOf>
  void Add(JsonOf&& json_of, RowOf&& row_of) {
    if (format_ == OutputFormat::kJson) {
      AddObject(json_of());
    } else {
      AddRow(row_of(use_));
    }
  }

  // Ends the list. JSON: the members of `json_after` follow the list ({"member":[...],"count":3});
  // a table with items: the lines of `table_after` follow it.
  void End(const nlohmann::ordered_json& json_after = nlohmann::ordered_json::object(),
           const std::string& table_after = {});

 private:
  void AddObject(const nlohmann::ordered_json& object);
  void AddRow(std::vector<std::string> row);
  void WriteLine(const std::vector<std::string>& row);  // TSV or CSV

  std::ostream& out_;
  OutputFormat format_;
  ListShape shape_;
  int width_;
  RowUse use_;
  std::size_t count_ = 0;
  Rows table_;  // the table's rows, written at the end
};

// `text` as JSON: a string, or null when it is nullopt.
nlohmann::ordered_json JsonOrNull(const std::optional<std::string>& text);

}  // namespace corvane
