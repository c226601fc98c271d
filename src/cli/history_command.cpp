// history TEXT [--days N]: what the price history holds on the products a text names.
#include <unistd.h>

#include <cstdio>
#include <iostream>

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

// The standard output of the program, and a terminal: the table then shows price lines.
bool WritesToTerminal(const CliContext& ctx) {
  return ctx.out.rdbuf() == std::cout.rdbuf() && ::isatty(STDOUT_FILENO) == 1;
}

void WriteProducts(const CliContext& ctx, const std::vector<ProductHistory>& products,
                   OutputFormat format) {
  if (format == OutputFormat::kJson) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& product : products) items.push_back(JsonProduct(product));
    WriteJson(ctx.out, {{"products", items}});
    return;
  }
  const bool lines = format == OutputFormat::kTable && WritesToTerminal(ctx);
  Rows rows{
      {"id", "name", "source", "seen", "first_seen", "last_seen", "lowest", "highest", "latest"},
      {}};
  if (lines) rows.header.push_back("prices");
  for (const auto& product : products) {
    rows.data.push_back({product.id, product.name, product.source, std::to_string(product.seen),
                         product.first_seen, product.last_seen, PriceText(product.lowest),
                         PriceText(product.highest), PriceText(product.latest)});
    if (lines) {
      std::vector<double> prices;
      for (const PricePoint& point : product.prices) prices.push_back(point.price);
      rows.data.back().push_back(PriceLine(prices));
    }
  }
  if (format == OutputFormat::kTable) {
    ctx.out << FormatAsTable(rows);
    return;
  }
  std::string text;
  const auto append_row = format == OutputFormat::kCsv ? AppendCsvRow : AppendTsvRow;
  append_row(text, rows.header);
  for (const auto& row : rows.data) append_row(text, row);
  ctx.out << text;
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
  WriteProducts(ctx, query.products, *format);
  return kExitOk;
}

}  // namespace corvane
