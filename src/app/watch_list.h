// The watch list: products of the price history the shopper wants to hear about when their price
// drops, kept in the history file (table `watches`), and the decision, made once per drop, that a
// checked price is news.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// One watched product. Prices are figures as the pages write them ("89.90"), compared exactly.
struct WatchEntry {
  std::string id;
  std::string name;     // as last seen
  std::string source;   // "taobao", "listing" or "keyword": the search that found it
  std::string keyword;  // UTF-8
  std::string sort;     // the sort word of that search; empty for a source without one
  std::string url;      // the product page, as last seen
  std::optional<std::string> target;      // alert at or below it; nullopt: any drop counts
  std::string added_at;                   // UTC, as HistoryTimeStamp writes it
  std::optional<std::string> last_price;  // the price paid last checked (or seen, when added)
  std::string last_checked_at;            // empty before the first check
};

struct WatchList {
  std::vector<WatchEntry> entries;  // in the order they were added
  std::string error;                // empty on success; a missing file is an empty list
};

// The watch list of the history file at `path`. Only reads; a history of version 1 has an empty
// list.
WatchList ReadWatchList(const std::string& path);

struct WatchAdded {
  std::optional<WatchEntry> entry;  // as stored; nullopt on failure
  std::string error;                // why not: not in the history, no price, the file, ...
};

// Watches the product with id `id`, which must be in the history at `path`: its latest sighting
// gives its name, address, keyword, source and sort, and its price paid (BuyerPrice) the price to
// compare the first check with. `target`, when given, must be a price figure. Watching a product
// already watched replaces its target and search and keeps its last price checked.
WatchAdded AddWatch(const std::string& path, const std::string& id,
                    const std::optional<std::string>& target,
                    std::chrono::system_clock::time_point when);

enum class WatchRemoval { kRemoved, kNotWatched, kFailed };

// Stops watching the product with id `id`; `error` holds the reason for kFailed.
WatchRemoval RemoveWatch(const std::string& path, const std::string& id, std::string& error);

// What one check of a watched product comes to.
struct WatchVerdict {
  std::optional<std::string> previous;  // the last price checked before this check
  std::optional<std::string> target;
  // The price is at or below the target, or (without one) below the previous price.
  bool alert = false;
  // This check is the first to see the drop: a target just reached or a lower price than the one
  // last notified, or, without a target, any alert. Two checks at once never both notify one drop.
  bool notify = false;
  std::string error;  // empty on success
};

// What a check found of a watched product.
struct WatchSighting {
  std::string price;  // the price paid (BuyerPrice); empty when the page gave no figure
  std::string name;
  std::string url;
};

// Records that the watched product `id` was checked at `when`, and found as `seen` (nullopt: not
// found; nothing alerts then, and the prices stay), and decides, in one write transaction so
// that concurrent checks see each other, whether that is an alert and news. A product no longer
// watched gives no alert.
WatchVerdict SettleWatch(const std::string& path, const std::string& id,
                         const std::optional<WatchSighting>& seen,
                         std::chrono::system_clock::time_point when);

}  // namespace corvane
