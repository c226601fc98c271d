// history TEXT [--days N]: what the price history holds on the products a text names.
#include <cstdio>
#include <ctime>

#include "app/history_query.h"
#include "app/history_store.h"
#include "cli/commands.h"
#include "cli/json_output.h"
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

void WriteProducts(const CliContext& ctx, const std::string& text,
                   const std::vector<ProductHistory>& products, OutputFormat format) {
  if (format == OutputFormat::kJson) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& product : products) items.push_back(JsonProduct(product));
    WriteJson(ctx.out, {{"products", items}});
    return;
  }
  if (format == OutputFormat::kTable && products.empty()) {
    ctx.out << "no product in the price history matches \"" << text << "\"\n";
    return;
  }
  // On a terminal the table shows local times and a price line, and fits the terminal's width.
  const int width = format == OutputFormat::kTable ? ctx.TerminalWidth() : 0;
  const bool terminal = width > 0;
  Rows rows{
      {"id", "name", "source", "seen", "first_seen", "last_seen", "lowest", "highest", "latest"},
      {}};
  if (format == OutputFormat::kTable) {
    rows.header = {"商品编号", "商品名称", "来源", "次数", "首次见到",
                   "最近见到", "最低",     "最高", "最新"};
  }
  if (terminal) rows.header.push_back("价格走势");
  const auto time_text = [terminal](const std::string& utc) {
    return terminal ? LocalTimeText(utc) : utc;
  };
  for (const auto& product : products) {
    rows.data.push_back({product.id, product.name, product.source, std::to_string(product.seen),
                         time_text(product.first_seen), time_text(product.last_seen),
                         PriceText(product.lowest), PriceText(product.highest),
                         PriceText(product.latest)});
    if (terminal) {
      std::vector<double> prices;
      for (const PricePoint& point : product.prices) prices.push_back(point.price);
      rows.data.back().push_back(PriceLine(prices));
    }
  }
  if (terminal) {
    // The name, its latest, lowest and highest price and the source first.
    const TerminalLayout layout{{1, 8, 6, 7, 2, 9, 3, 5, 4, 0}, 5, 1};
    ctx.out << FormatForTerminal(rows, layout, width);
    return;
  }
  if (format == OutputFormat::kTable) {
    ctx.out << FormatAsTable(rows);
    return;
  }
  std::string out;
  const auto append_row = format == OutputFormat::kCsv ? AppendCsvRow : AppendTsvRow;
  append_row(out, rows.header);
  for (const auto& row : rows.data) append_row(out, row);
  ctx.out << out;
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
