#include "cli/deal_output.h"

#include <string>

#include "cli/list_output.h"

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
                int terminal_width, const std::string& empty_table) {
  // The table's header in the words of the grid; on a terminal the name, the prices, the coupon
  // and the source first.
  ListWriter list(out, format,
                  {"deals",
                   Header(),
                   {"商品编号", "商品名称", "到手价", "原价格", "优惠券", "来源", "出现于",
                    "原地址", "优惠地址", "商品图片"},
                   {},
                   {{1, 3, 4, 2, 5, 6, 0, 7, 8, 9}, 5, 1},
                   empty_table},
                  terminal_width);
  for (const Deal& deal : deals) {
    list.Add([&] { return JsonOf(deal); }, [&](RowUse) { return RowOf(deal); });
  }
  list.End();
}

}  // namespace corvane
