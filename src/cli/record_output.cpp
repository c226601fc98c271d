#include "cli/record_output.h"

#include "cli/json_output.h"

#include "text/codepage.h"

namespace corvane {
namespace {

constexpr Field kFields[kFieldCount] = {
    Field::kImageUrl,         Field::kName,         Field::kOriginalPrice, Field::kCoupon,
    Field::kPriceAfterCoupon, Field::kPaymentCount, Field::kRegion,        Field::kOriginalUrl,
    Field::kCouponUrl,
};

void WriteRows(std::ostream& out, const Rows& rows, OutputFormat format) {
  switch (format) {
    case OutputFormat::kTsv:
      out << FormatAsTsv(rows);
      break;
    case OutputFormat::kCsv:
      out << FormatAsCsv(rows);
      break;
    default:
      out << FormatAsTable(rows);
      break;
  }
}

// "共搜索到：N 条记录 ", the count line of the search windows.
std::string CountLine(std::size_t count) {
  return "\xe5\x85\xb1\xe6\x90\x9c\xe7\xb4\xa2\xe5\x88\xb0\xef\xbc\x9a" + std::to_string(count) +
         " \xe6\x9d\xa1\xe8\xae\xb0\xe5\xbd\x95 ";
}

}  // namespace

void WriteRecords(std::ostream& out, const SearchResult& result, OutputFormat format) {
  if (format == OutputFormat::kJson) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const auto& record : result.records) {
      nlohmann::ordered_json item = nlohmann::ordered_json::object();
      for (Field field : kFields) item[std::string(FieldKey(field))] = GbkToUtf8(record[field]);
      records.push_back(std::move(item));
    }
    WriteJson(out,
              {{"records", records}, {"pages", result.pages}, {"count", result.records.size()}});
    return;
  }
  Rows rows;
  for (const auto& header : HeaderTexts()) rows.header.push_back(GbkToUtf8(header));
  for (const auto& record : result.records) {
    auto& row = rows.data.emplace_back();
    for (Field field : kFields) row.push_back(GbkToUtf8(record[field]));
  }
  WriteRows(out, rows, format);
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
                       OutputFormat format) {
  if (format == OutputFormat::kJson) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& match : matches) {
      items.push_back({{"link", GbkToUtf8(match.link)},
                       {"struck_price", GbkToUtf8(match.struck_price)},
                       {"price_after_coupon", GbkToUtf8(match.price_after_coupon)}});
    }
    WriteJson(out, {{"matches", items}, {"count", matches.size()}});
    return;
  }
  Rows rows{{"link", "struck_price", "price_after_coupon"}, {}};
  for (const auto& match : matches) {
    rows.data.push_back({GbkToUtf8(match.link), GbkToUtf8(match.struck_price),
                         GbkToUtf8(match.price_after_coupon)});
  }
  WriteRows(out, rows, format);
}

}  // namespace corvane
