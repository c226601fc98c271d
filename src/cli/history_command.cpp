// history TEXT [--days N]: what the price history holds on the products a text names.
#include <cstdio>
#include <ctime>

#include "app/history_query.h"
#include "app/history_store.h"
#include "cli/commands.h"
#include "cli/list_output.h"
#include "cli/price_line.h"

namespace corvane {
namespace {

constexpr int kMaxDays = 36500;

// A price with two decimals; empty when there is none.
std::string PriceText(std::optional<double> price) {
  if (!price) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", *price);
  return text;
}

nlohmann::ordered_json JsonPrice(std::optional<double> price) {
  return price ? nlohmann::ordered_json(*price) : nlohmann::ordered_json();
}

nlohmann::ordered_json JsonProduct(const ProductHistory& product) {
  nlohmann::ordered_json prices = nlohmann::ordered_json::array();
  for (const PricePoint& point : product.prices) {
    prices.push_back({{"time", point.time}, {"price", point.price}});
  }
  return {
      {"id", product.id.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(product.id)},
      {"name", product.name},
      {"source", product.source},
      {"seen", product.seen},
      {"first_seen", product.first_seen},
      {"last_seen", product.last_seen},
      {"lowest", JsonPrice(product.lowest)},
      {"highest", JsonPrice(product.highest)},
      {"latest", JsonPrice(product.latest)},
      {"prices", prices}};
}

// "2026-12-13T21:14:05.123Z" as the local time "2026-12-14 05:14"; the text as it is when it is
// not such a time.
std::string LocalTimeText(const std::string& utc) {
  std::tm parts{};
  const char* end = ::strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
  if (end == nullptr) return utc;
  const std::time_t time = ::timegm(&parts);
  std::tm local{};
  char text[32];
  if (::localtime_r(&time, &local) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) {
    return utc;
  }
  return text;
}

// A product's row: on a terminal local times and a price line.
std::vector<std::string> RowOf(const ProductHistory& product, RowUse use) {
  const bool terminal = use == RowUse::kTerminal;
  const auto time_text = [terminal](const std::string& utc) {
    return terminal ? LocalTimeText(utc) : utc;
  };
  std::vector<std::string> row = {product.id,
                                  product.name,
                                  product.source,
                                  std::to_string(product.seen),
                                  time_text(product.first_seen),
                                  time_text(product.last_seen),
                                  PriceText(product.lowest),
                                  PriceText(product.highest),
                                  PriceText(product.latest)};
  if (terminal) {
    std::vector<double> prices;
    for (const PricePoint& point : product.prices) prices.push_back(point.price);
    row.push_back(PriceLine(prices));
  }
  return row;
}

void WriteProducts(const CliContext& ctx, const std::string& text,
                   const std::vector<ProductHistory>& products, OutputFormat format) {
  std::vector<std::string> header = {"商品编号", "商品名称", "来源", "次数", "首次见到",
                                     "最近见到", "最低",     "最高", "最新"};
  std::vector<std::string> terminal_header = header;
  terminal_header.push_back("价格走势");
  // On a terminal the name, its latest, lowest and highest price and the source first.
  // Filled member by member: built as one braced list, GCC 12 at -O3 takes the layout's vector
  // for uninitialized on the path where a later member throws.
  ListShape shape;
  shape.member = "products";
  shape.keys = {"id",        "name",   "source",  "seen",  "first_seen",
                "last_seen", "lowest", "highest", "latest"};
  shape.table_header = std::move(header);
  shape.terminal_header = std::move(terminal_header);
  shape.layout = {{1, 8, 6, 7, 2, 9, 3, 5, 4, 0}, 5, 1};
  shape.empty_table = "no product in the price history matches \"" + text + "\"";
  ListWriter list(ctx.out, format, std::move(shape), ctx.TerminalWidth());
  for (const ProductHistory& product : products) {
    list.Add([&] { return JsonProduct(product); }, [&](RowUse use) { return RowOf(product, use); });
  }
  list.End();
}

}  // namespace

int RunHistory(CliContext& ctx) {
  auto format = ctx.Format();
  if (!format) return kExitUsage;
  std::optional<int> days;  // every sighting when --days is absent
  if (ctx.args.Has("--days")) {
    days = ctx.WholeNumber("--days", "", 1, kMaxDays);
    if (!days) return kExitUsage;
  }
  if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
  const std::string path = HistoryPath(ctx.config.history);
  if (path.empty()) {
    return ctx.Fail("no data folder is known for the price history: set history/path", kExitUsage);
  }
  const HistoryQuery query =
      QueryHistory(path, ctx.Word(0), days, std::chrono::system_clock::now());
  if (!query.error.empty()) return ctx.Fail(query.error);
  WriteProducts(ctx, ctx.Word(0), query.products, *format);
  return kExitOk;
}

}  // namespace corvane
