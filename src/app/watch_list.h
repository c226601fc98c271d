// The watch list: products of the price history the shopper wants to hear about when their price
// drops, kept in the history file (table `watches`), and the decision, made once per drop, that a
// checked price is news.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "results/product_record.h"

namespace corvane {

// One watched product. Prices are figures as the pages write them ("89.90"), compared exactly.
// A price's coupon is known when a look-up answered for it or its page gives coupons: it is then
// the price after coupon, or the price of a product known to have none; otherwise (a product
// search's price before its look-up) it is the price without coupon, and only like compares with
// like.
struct WatchEntry {
  std::string id;
  std::string name;     // as last seen
  std::string source;   // the word of the source whose search found it (SourceWord)
  std::string keyword;  // UTF-8
  std::string sort;     // the sort word of that search; empty for a source without one
  std::string url;      // the product page, as last seen
  std::optional<std::string> target;      // alert at or below it; nullopt: any drop counts
  std::string added_at;                   // UTC, as HistoryTimeStamp writes it
  std::optional<std::string> last_price;  // the price paid last checked (or seen, when added)
  bool last_coupon_known = false;
  std::string last_checked_at;  // when the page of the newest check was fetched; empty before
  // What a drop is news against: without a target, the price last told or checked without a
  // drop (at first: last seen); with one, the price last told while the target is met (nullopt:
  // none since it was last met).
  std::optional<std::string> told_price;
  bool told_coupon_known = false;
  std::string telling_until;  // a check tells a drop until then; empty when none does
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

// What a check saw of a watched product.
struct WatchSighting {
  std::string price;  // the price paid (BuyerPrice); empty when the page gave no figure
  bool coupon_known = false;
  std::string name;
  std::string url;
};

// Whether the coupon of `record` is known: it has a price after coupon, or its coupon says what
// it is (none: "无券"), as a look-up or a coupon site's page tells. A product search's record
// before its look-up has neither.
bool WatchCouponKnown(const ProductRecord& record);

// One watched product as one check found it: on a page fetched at `fetched_at` (the time its
// request went out), or not on the pages (`seen` nullopt).
struct WatchObservation {
  std::string id;
  std::optional<WatchSighting> seen;
  std::chrono::system_clock::time_point fetched_at;
};

// What one check of a watched product comes to.
struct WatchVerdict {
  // The price compared with: without a target the one a drop is measured from (the price last
  // told, or checked without a drop), with one the price last checked.
  std::optional<std::string> previous;
  std::optional<std::string> target;
  // The price is at or below the target, or (without one) below `previous` with its coupon known
  // alike: a coupon first found is no drop. Stays so at every check until the drop is told.
  bool alert = false;
  // The drop is news: no target, an alert; with one, a target just met, or a price below the one
  // last told while it stays met. Only for a check that tells (SettleWatches' `telling`), and then
  // for one check only: it holds the news (`telling`) until RecordTelling says how it went.
  bool notify = false;
  std::string drop;     // how much below a like `previous` the price is ("0.47"); empty when not
  std::string telling;  // the hold on the news, for RecordTelling; empty unless `notify`
  // The page was fetched before that of a check already settled: nothing is recorded of it.
  bool stale = false;
  std::string error;  // empty on success
};

// The verdict on `seen` (nullopt: not found) for the watch as `entry` has it, recording nothing:
// what a check that cannot record reports. Never `notify`.
WatchVerdict JudgeWatch(const WatchEntry& entry, const std::optional<WatchSighting>& seen);

// Records what one check found of the watched products, in one write transaction of the history
// file at `path` so that concurrent checks see each other, and returns a verdict for each, in
// order. An observation older than the product's last one settled changes nothing (`stale`); a
// product not seen keeps its prices; a product no longer watched gives no alert. A drop is only
// recorded as told by RecordTelling, so a check that does not tell (`telling` false) marks no
// drop as told. On failure every verdict has the reason in `error` and nothing is recorded.
std::vector<WatchVerdict> SettleWatches(const std::string& path,
                                        const std::vector<WatchObservation>& observations,
                                        bool telling, std::chrono::system_clock::time_point now);

// How telling a drop that SettleWatches gave as news went.
struct WatchTold {
  std::string id;
  WatchSighting seen;     // the price told
  std::string telling;    // the verdict's hold
  bool accepted = false;  // a notification service took it
};

// Records, in one write transaction, each drop told (its price is what later drops are measured
// from) and releases the holds, so that a drop not told is news again for the next check. Returns
// an empty string, or why it could not be recorded.
std::string RecordTelling(const std::string& path, const std::vector<WatchTold>& told,
                          std::chrono::system_clock::time_point now);

// How long a check holds a drop it is telling: a check killed meanwhile leaves it to the checks
// after this. Longer than a notification may take (two calls of at most 5 s).
inline constexpr std::chrono::minutes kWatchTellingHold{2};

}  // namespace corvane
