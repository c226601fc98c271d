#include "cli/record_output.h"

#include "cli/list_output.h"
#include "sources/status_texts.h"

namespace corvane {
namespace {

constexpr Field kFields[kFieldCount] = {
    Field::kImageUrl,         Field::kName,         Field::kOriginalPrice, Field::kCoupon,
    Field::kPriceAfterCoupon, Field::kPaymentCount, Field::kRegion,        Field::kOriginalUrl,
    Field::kCouponUrl,
};

// The table's tail: the count line and the page numbers.
std::string CountAndPages(const SearchResult& result) {
  std::string text = CountLine(result.records.size()) + "\n";
  if (!result.pages.empty()) {
    text += "pages:";
    for (int page : result.pages) text += " " + std::to_string(page);
    text += "\n";
  }
  return text;
}

}  // namespace

void WriteRecords(std::ostream& out, const SearchResult& result, OutputFormat format,
                  int terminal_width) {
  std::vector<std::string> header(HeaderTexts().begin(), HeaderTexts().end());
  // On a terminal: name, prices and coupon first, the addresses and the picture last. An empty
  // table says there is nothing, without a header over no rows.
  ListWriter list(
      out, format,
      {"records", header, header, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 0}, 4, 1}, CountLine(0)},
      terminal_width);
  for (const ProductRecord& record : result.records) {
    list.Add(
        [&] {
          nlohmann::ordered_json object = nlohmann::ordered_json::object();
          for (Field field : kFields) object[std::string(FieldKey(field))] = record[field];
          return object;
        },
        [&](RowUse) {
          std::vector<std::string> row;
          for (Field field : kFields) row.push_back(record[field]);
          return row;
        });
  }
  list.End({{"pages", result.pages}, {"count", result.records.size()}}, CountAndPages(result));
}

void WriteQuickMatches(std::ostream& out, const std::vector<QuickQueryMatch>& matches,
                       OutputFormat format, int terminal_width, const std::string& empty_table) {
  // The table in the words of the grid, each answer's product name first; on a terminal the name
  // takes the width the prices leave, and the link goes first when the width is short.
  ListWriter list(out, format,
                  {"matches",
                   {"link", "struck_price", "price_after_coupon"},
                   {"商品名称", "原价格", "券后价", "链接"},
                   {},
                   {{0, 1, 2, 3}, 3, 0},
                   empty_table},
                  terminal_width);
  for (const QuickQueryMatch& match : matches) {
    list.Add(
        [&] {
          return nlohmann::ordered_json{{"link", match.link},
                                        {"struck_price", match.struck_price},
                                        {"price_after_coupon", match.price_after_coupon}};
        },
        [&](RowUse use) {
          if (use == RowUse::kData) {
            return std::vector<std::string>{match.link, match.struck_price,
                                            match.price_after_coupon};
          }
          return std::vector<std::string>{match.title, match.struck_price, match.price_after_coupon,
                                          match.link};
        });
  }
  list.End({{"count", matches.size()}});
}

}  // namespace corvane
