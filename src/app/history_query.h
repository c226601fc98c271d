// Reading the price history back: the products a text names, each with its prices over time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One sighting's prices, read as deals reads them (BuyerPrice): `price`, the price after coupon
// where it is a price figure, else the original price; `original`, the original price, and
// `after_coupon`, the price after coupon (only where a coupon was known), each nullopt where it is
// no figure. A sighting with neither figure has no price point.
struct PricePoint {
  std::string time;  // UTC, as HistoryTimeStamp writes it
  double price = 0;
  std::optional<double> original;
  std::optional<double> after_coupon;
};

// One product's history. A product is its product id where its records have one, else its name
// and source.
struct ProductHistory {
  std::string id;      // empty when the product address has none
  std::string name;    // as last seen
  std::string source;  // where it was last seen
  int seen = 0;        // sightings, priced or not
  std::string first_seen;
  std::string last_seen;
  // Compared exactly as the figures are written; nullopt when no sighting had a price.
  std::optional<double> lowest, highest, latest;
  std::vector<PricePoint> prices;  // oldest first
};

struct HistoryQuery {
  std::vector<ProductHistory> products;  // the most recently seen first
  std::string error;                     // empty on success; a missing file is no error
};

// The products in the history file at `path` whose name holds `text` (ASCII letters in any case)
// or whose id is `text`, counting only sightings of the last `days` days before `now` when given.
// An empty `text` matches every product. The file is only read, and needs no write access to its
// folder, and is never moved aside: a file that cannot be read (damaged, or changed by a writer
// while a read-only folder left no lock to take) is an error with SQLite's reason; another
// program's database, or a file that is no database, is left alone and named in the error.
HistoryQuery QueryHistory(const std::string& path, std::string_view text, std::optional<int> days,
                          std::chrono::system_clock::time_point now);

// The history of the product with id `id` when it is not empty, else of the product without an id
// named `name` (UTF-8): QueryHistory for it, then the one product that is it. nullopt when the
// history has no such product, or cannot be read (the reason then in `error`).
std::optional<ProductHistory> FindProductHistory(const std::string& path, const std::string& id,
                                                 const std::string& name, std::string* error);

// The key of a product as QueryHistory groups them: "id:<id>", or "name:<source>:<name>".
std::string ProductKey(std::string_view id, std::string_view source, std::string_view name);

}  // namespace corvane
