#include "cli/record_output.h"

#include "cli/json_text.h"
#include "sources/status_texts.h"

namespace corvane {
namespace {

constexpr Field kFields[kFieldCount] = {
    Field::kImageUrl,         Field::kName,         Field::kOriginalPrice, Field::kCoupon,
    Field::kPriceAfterCoupon, Field::kPaymentCount, Field::kRegion,        Field::kOriginalUrl,
    Field::kCouponUrl,
};

// Text gathered before it goes to the stream: the stream is written in large pieces, and a long
// result is never held whole as text a second time.
constexpr std::size_t kWriteBytes = 64 << 10;

void Write(std::ostream& out, std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  text.clear();
}

void WriteWhenFull(std::ostream& out, std::string& text) {
  if (text.size() >= kWriteBytes) Write(out, text);
}

// The aligned table's own header and its layout on a terminal `width` columns wide (0: not a
// terminal, or --wide: every column in its order).
struct TableShape {
  std::vector<std::string> header;
  TerminalLayout layout;
  int width = 0;
};

// Writes `header` and `count` rows of UTF-8 fields, fill(k, row) filling row k (which comes with
// as many fields as the header, holding what the row before held); the table takes the header
// and layout of `table`. A table needs every row for its widths; TSV and CSV are written a row at
// a time.
template <typename Fill>
void WriteRows(std::ostream& out, std::vector<std::string> header, const TableShape& table,
               std::size_t count, Fill fill, OutputFormat format) {
  if (format == OutputFormat::kTable) {
    Rows rows{table.header, {}};
    rows.data.resize(count, std::vector<std::string>(rows.header.size()));
    for (std::size_t k = 0; k < count; ++k) fill(k, rows.data[k]);
    out << (table.width > 0 ? FormatForTerminal(rows, table.layout, table.width)
                            : FormatAsTable(rows));
    return;
  }
  const auto append_row = format == OutputFormat::kCsv ? AppendCsvRow : AppendTsvRow;
  std::string text;
  append_row(text, header);
  std::vector<std::string> row(header.size());
  for (std::size_t k = 0; k < count; ++k) {
    fill(k, row);
    append_row(text, row);
    WriteWhenFull(out, text);
  }
  Write(out, text);
}

// Appends `count` JSON objects to `text`, comma-separated, object k with `keys` and the UTF-8
// fields fill(k, row) gives (as WriteRows fills a row); written to `out` as the text grows.
template <typename Fill>
void AppendJsonObjects(std::ostream& out, std::string& text, const std::vector<std::string>& keys,
                       std::size_t count, Fill fill) {
  std::vector<std::string> members;  // '"key":', and ',"key":' after the first
  for (const auto& key : keys) {
    members.emplace_back(members.empty() ? "" : ",");
    AppendJsonString(members.back(), key);
    members.back() += ':';
  }
  std::vector<std::string> row(keys.size());
  for (std::size_t k = 0; k < count; ++k) {
    fill(k, row);
    text += k == 0 ? "{" : ",{";
    for (std::size_t i = 0; i < row.size(); ++i) {
      text += members[i];
      AppendJsonString(text, row[i]);
    }
    text += '}';
    WriteWhenFull(out, text);
  }
}

}  // namespace

void WriteRecords(std::ostream& out, const SearchResult& result, OutputFormat format,
                  int terminal_width) {
  const auto fill = [&result](std::size_t k, std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = result.records[k][kFields[i]];
  };
  if (format == OutputFormat::kJson) {
    std::vector<std::string> keys;
    for (Field field : kFields) keys.emplace_back(FieldKey(field));
    std::string text = "{\"records\":[";
    AppendJsonObjects(out, text, keys, result.records.size(), fill);
    text += "],\"pages\":[";
    for (std::size_t k = 0; k < result.pages.size(); ++k) {
      if (k > 0) text += ',';
      text += std::to_string(result.pages[k]);
      WriteWhenFull(out, text);
    }
    text += "],\"count\":" + std::to_string(result.records.size()) + "}\n";
    Write(out, text);
    return;
  }
  if (format == OutputFormat::kTable && result.records.empty()) {
    out << CountLine(0) << "\n";  // says there is nothing, without a header over no rows
    return;
  }
  std::vector<std::string> header(HeaderTexts().begin(), HeaderTexts().end());
  // On a terminal: name, prices and coupon first, the addresses and the picture last.
  const TableShape table{header, {{1, 2, 3, 4, 5, 6, 7, 8, 0}, 4, 1}, terminal_width};
  WriteRows(out, std::move(header), table, result.records.size(), fill, format);
  if (format == OutputFormat::kTable) {
    out << CountLine(result.records.size()) << "\n";
    if (!result.pages.empty()) {
      out << "pages:";
      for (int page : result.pages) out << ' ' << page;
      out << "\n";
    }
  }
}

void WriteQuickMatches(std::ostream& out, const std::vector<QuickQueryMatch>& matches,
                       OutputFormat format, int terminal_width) {
  const std::vector<std::string> keys = {"link", "struck_price", "price_after_coupon"};
  const auto fill = [&matches](std::size_t k, std::vector<std::string>& row) {
    row[0] = matches[k].link;
    row[1] = matches[k].struck_price;
    row[2] = matches[k].price_after_coupon;
  };
  if (format == OutputFormat::kJson) {
    std::string text = "{\"matches\":[";
    AppendJsonObjects(out, text, keys, matches.size(), fill);
    text += "],\"count\":" + std::to_string(matches.size()) + "}\n";
    Write(out, text);
    return;
  }
  // The table's header in the words of the grid; the prices first on a terminal, the link taking
  // the width they leave.
  const TableShape table{{"链接", "原价格", "券后价"}, {{1, 2, 0}, 3, 0}, terminal_width};
  WriteRows(out, keys, table, matches.size(), fill, format);
}

}  // namespace corvane
