#include "cli/deal_output.h"

#include <nlohmann/json.hpp>
#include <string>

namespace corvane {
namespace {

std::string SeenInText(const Deal& deal) {
  std::string text;
  for (SourceId source : deal.seen_in) {
    if (!text.empty()) text += ',';
    text += SourceWord(source);
  }
  return text;
}

// The fields of a deal's row, UTF-8, in the order of kHeader.
std::vector<std::string> RowOf(const Deal& deal) {
  const ProductRecord& r = deal.record;
  return {deal.id,
          r[Field::kName],
          deal.price,
          r[Field::kOriginalPrice],
          r[Field::kCoupon],
          std::string(SourceWord(deal.source)),
          SeenInText(deal),
          r[Field::kOriginalUrl],
          r[Field::kCouponUrl],
          r[Field::kImageUrl]};
}

const std::vector<std::string>& Header() {
  static const std::vector<std::string> header = {
      "id",     "name",    "price",        "original_price", "coupon",
      "source", "seen_in", "original_url", "coupon_url",     "image_url"};
  return header;
}

// The deal as a JSON object with the keys of Header().
nlohmann::ordered_json JsonOf(const Deal& deal) {
  std::vector<std::string> row = RowOf(deal);
  nlohmann::ordered_json item = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string& key = Header()[i];
    if (key == "id" && row[i].empty()) {
      item[key] = nullptr;
    } else if (key == "seen_in") {
      nlohmann::ordered_json sources = nlohmann::ordered_json::array();
      for (SourceId source : deal.seen_in) sources.push_back(SourceWord(source));
      item[key] = std::move(sources);
    } else {
      item[key] = std::move(row[i]);
    }
  }
  return item;
}

}  // namespace

void WriteDeals(std::ostream& out, const std::vector<Deal>& deals, OutputFormat format,
                int terminal_width) {
  if (format == OutputFormat::kJson) {
    // A deal at a time: the document is never held whole.
    out << "{\"deals\":[";
    for (std::size_t i = 0; i < deals.size(); ++i) {
      if (i > 0) out << ',';
      out << JsonOf(deals[i]).dump(-1, ' ', false,
                                   nlohmann::ordered_json::error_handler_t::replace);
    }
    out << "]}\n";
    return;
  }
  if (format == OutputFormat::kTable) {
    // A table needs every row for its column widths.
    // Its header in the words of the grid; on a terminal the name, the prices, the coupon and
    // the source first.
    Rows rows{{"商品编号", "商品名称", "到手价", "原价格", "优惠券", "来源", "出现于", "原地址",
               "优惠地址", "商品图片"},
              {}};
    rows.data.reserve(deals.size());
    for (const Deal& deal : deals) rows.data.push_back(RowOf(deal));
    const TerminalLayout layout{{1, 3, 4, 2, 5, 6, 0, 7, 8, 9}, 5, 1};
    out << (terminal_width > 0 ? FormatForTerminal(rows, layout, terminal_width)
                               : FormatAsTable(rows));
    return;
  }
  const auto append_row = format == OutputFormat::kCsv ? AppendCsvRow : AppendTsvRow;
  std::string line;
  append_row(line, Header());
  out << line;
  for (const Deal& deal : deals) {
    line.clear();
    append_row(line, RowOf(deal));
    out << line;
  }
}

}  // namespace corvane
