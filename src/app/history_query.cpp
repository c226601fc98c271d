#include "app/history_query.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/history_fields.h"
#include "app/sqlite_handle.h"

namespace corvane {
namespace {

constexpr const char* kSelect =
    "SELECT seen_at, source, product_id, name, original_price, price_after_coupon "
    "FROM sightings "
    "WHERE (product_id = ?1 OR instr(lower(name), lower(?1)) > 0) AND seen_at >= ?2 "
    "ORDER BY seen_at, id";

void AddSighting(ProductHistory& product, sqlite3_stmt* row) {
  product.source = ColumnText(row, 1);
  product.id = ColumnText(row, 2);
  product.name = ColumnText(row, 3);
  const std::string time = ColumnText(row, 0);
  if (product.seen++ == 0) product.first_seen = time;
  product.last_seen = time;
  const std::optional<double> original = PriceOf(ColumnText(row, 4));
  std::optional<double> price = PriceOf(ColumnText(row, 5));
  if (!price) price = original;
  if (!price) return;
  product.prices.push_back({time, *price, original});
  product.lowest = std::min(product.lowest.value_or(*price), *price);
  product.highest = std::max(product.highest.value_or(*price), *price);
  product.latest = *price;
}

}  // namespace

std::string ProductKey(std::string_view id, std::string_view source, std::string_view name) {
  if (!id.empty()) return "id:" + std::string(id);
  return "name:" + std::string(source) + ":" + std::string(name);
}

HistoryQuery QueryHistory(const std::string& path, std::string_view text, std::optional<int> days,
                          std::chrono::system_clock::time_point now) {
  HistoryQuery result;
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) return result;
  SqliteDb db;
  std::string why;
  if (OpenSqlite(path, SQLITE_OPEN_READONLY, db, why) != SQLITE_OK) {
    result.error = "cannot open the price history " + path + ": " + why;
    return result;
  }
  SqliteStatement select = PrepareSqlite(db.get(), kSelect, why);
  if (!select) {
    // A file that was never written to has no table yet: nothing seen.
    if (why.starts_with("no such table")) return result;
    result.error = "cannot read the price history " + path + ": " + why;
    return result;
  }
  const std::string since =
      days ? HistoryTimeStamp(now - std::chrono::hours(24) * *days) : std::string();
  BindText(select.get(), 1, text);
  BindText(select.get(), 2, since);
  std::map<std::string, ProductHistory> products;
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
    const std::string key = ProductKey(ColumnText(select.get(), 2), ColumnText(select.get(), 1),
                                       ColumnText(select.get(), 3));
    AddSighting(products[key], select.get());
  }
  if (code != SQLITE_DONE) {
    result.error = "cannot read the price history " + path + ": " + sqlite3_errmsg(db.get());
    return result;
  }
  for (auto& [key, product] : products) result.products.push_back(std::move(product));
  std::stable_sort(
      result.products.begin(), result.products.end(),
      [](const ProductHistory& a, const ProductHistory& b) { return a.last_seen > b.last_seen; });
  return result;
}

std::optional<ProductHistory> FindProductHistory(const std::string& path, const std::string& id,
                                                 const std::string& name, std::string* error) {
  HistoryQuery query =
      QueryHistory(path, id.empty() ? name : id, std::nullopt, std::chrono::system_clock::now());
  if (error != nullptr) *error = query.error;
  for (ProductHistory& product : query.products) {
    if (id.empty() ? product.id.empty() && product.name == name : product.id == id) {
      return std::move(product);
    }
  }
  return std::nullopt;
}

}  // namespace corvane
