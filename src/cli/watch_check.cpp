#include "cli/watch_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "app/desktop_notice.h"
#include "app/history_fields.h"
#include "app/history_store.h"
#include "app/watch_list.h"
#include "cli/list_output.h"
#include "cli/page_fetch.h"
#include "sources/decimal_difference.h"

namespace corvane {
namespace {

// The pages of its search a watched product is looked for on: where a search that found it
// would show it again.
constexpr int kWatchPages = 3;

// Coupon look-ups one check sends at most: one per watched product found on the product search.
constexpr std::size_t kMaxWatchLookUps = 400;

// One search the watch list runs: every watched product found by it shares its pages.
struct WatchSearch {
  SourceId source;
  std::string keyword;
  std::string sort;
  std::size_t first_page = 0;  // its pages in the fetch: first_page .. first_page + kWatchPages
  bool failed = true;          // no page of it came
};

// What the check found of one watched product.
struct Checked {
  const WatchEntry* entry = nullptr;
  bool seen = false;
  bool lookup_failed = false;  // found on the product search, its coupon not known: not settled
  std::string price;           // the price paid; empty when not seen, not settled or no figure
  std::string name;
  std::string url;
  std::optional<WatchSighting> sighting;
  WatchVerdict verdict;
};

std::optional<std::string> Price(const std::string& price) {
  return price.empty() ? std::nullopt : std::optional(price);
}

nlohmann::ordered_json JsonOf(const Checked& c) {
  return {{"id", c.entry->id},
          {"name", c.name},
          {"price", JsonOrNull(Price(c.price))},
          {"previous", JsonOrNull(c.verdict.previous)},
          {"target", JsonOrNull(c.verdict.target)},
          {"seen", c.seen},
          {"alert", c.verdict.alert},
          {"url", c.url},
          {"lookup_failed", c.lookup_failed}};
}

// The row of a product checked: on a table in words (是, 降价, 查询失败: the look-up's failure
// shows where a drop would), as data with true and false and whether the look-up failed.
std::vector<std::string> RowOf(const Checked& c, RowUse use) {
  const std::string id_name_prices[] = {
      c.entry->id, c.name, c.price, c.verdict.previous.value_or(""), c.verdict.target.value_or("")};
  std::vector<std::string> row(std::begin(id_name_prices), std::end(id_name_prices));
  const auto true_false = [](bool value) { return std::string(value ? "true" : "false"); };
  if (use == RowUse::kData) {
    row.insert(row.end(), {true_false(c.seen), true_false(c.verdict.alert), c.url,
                           true_false(c.lookup_failed)});
  } else {
    row.insert(row.end(), {c.seen ? "是" : "否",
                           c.lookup_failed   ? "查询失败"
                           : c.verdict.alert ? "降价"
                                             : "",
                           c.url});
  }
  return row;
}

// The notification of a drop: the name, the price paid and how it dropped, and the page. Its
// prices are the program's own words: two decimals each.
DesktopNotice NoticeOf(const Checked& c) {
  std::string body = "到手价 ¥" + WithTwoDecimals(c.price);
  // Only a drop from a like price: a coupon first found is none.
  if (!c.verdict.drop.empty() && c.verdict.previous) {
    body += "，比上次的 ¥" + WithTwoDecimals(*c.verdict.previous) + " 降了 ¥" +
            WithTwoDecimals(c.verdict.drop);
  }
  if (c.verdict.target) body += "，不高于目标价 ¥" + WithTwoDecimals(*c.verdict.target);
  return {"降价：" + c.name, body, c.url, "打开商品页"};
}

// How the products checked are written; on a terminal the name, the prices and the alert first.
ListShape CheckedShape() {
  return {"checked",
          {"id", "name", "price", "previous", "target", "seen", "alert", "url", "lookup_failed"},
          {"商品编号", "商品名称", "到手价", "上次价格", "目标价", "找到", "提醒", "原地址"},
          {},
          {{1, 2, 3, 4, 6, 5, 0, 7}, 5, 1},
          kNothingWatched};
}

// The searches of the watch list, each once, and for each entry the index of its search (nullopt
// for an entry whose source this program does not know).
std::vector<WatchSearch> SearchesOf(const std::vector<WatchEntry>& entries,
                                    std::vector<std::optional<std::size_t>>& search_of) {
  std::vector<WatchSearch> searches;
  std::map<std::tuple<std::string, std::string, std::string>, std::size_t> known;
  for (const WatchEntry& entry : entries) {
    const std::optional<SourceId> source = SourceFromWord(entry.source);
    if (!source) {
      search_of.push_back(std::nullopt);
      continue;
    }
    const auto key = std::make_tuple(entry.source, entry.keyword, entry.sort);
    auto [at, added] = known.emplace(key, searches.size());
    if (added) {
      searches.push_back(
          {*source, entry.keyword, entry.sort, searches.size() * std::size_t{kWatchPages}});
    }
    search_of.push_back(at->second);
  }
  return searches;
}

// Names the pages that failed, adds the records of those that came to the price history and
// marks the searches that gave any page. Returns false when a page could not be recorded (said
// on standard error); the pages after it are not tried, as they would wait and fail alike.
bool TakePages(const CliContext& ctx, const std::vector<PageFetch>& pages,
               std::vector<WatchSearch>& searches) {
  std::size_t unrecorded = 0;
  for (WatchSearch& search : searches) {
    const std::string words =
        std::string(SourceWord(search.source)) + " search for \"" + search.keyword + "\"";
    for (int k = 0; k < kWatchPages; ++k) {
      const PageFetch& page = pages[search.first_page + static_cast<std::size_t>(k)];
      if (SearchFailed(page.result)) {
        ctx.err << "corvane-cli: " << words << ": "
                << FailureWords(page.request.address, page.result, true) << "\n";
        continue;
      }
      search.failed = false;
      if (unrecorded > 0) {
        ++unrecorded;
        continue;
      }
      const HistoryOutcome outcome =
          RecordSearch(ctx.config.history,
                       {std::string(SourceWord(search.source)), search.keyword, search.sort, k + 1},
                       page.result.records);
      if (outcome.message.empty()) continue;
      if (outcome.written) {
        ctx.err << "corvane-cli: warning: " << outcome.message << "\n";
      } else {
        ctx.err << "corvane-cli: " << outcome.message << "\n";
        unrecorded = 1;
      }
    }
  }
  if (unrecorded > 1) {
    ctx.err << "corvane-cli: " << unrecorded - 1 << " more pages of this check were not saved\n";
  }
  return unrecorded == 0;
}

// The first record of product `id` on the pages of `search`, in page order; nullptr when none.
const ProductRecord* FindOnPages(const std::vector<PageFetch>& pages, const WatchSearch& search,
                                 const std::string& id) {
  for (int k = 0; k < kWatchPages; ++k) {
    const PageFetch& page = pages[search.first_page + static_cast<std::size_t>(k)];
    if (SearchFailed(page.result)) continue;
    for (const ProductRecord& record : page.result.records) {
      if (ProductIdOf(record) == id) return &record;
    }
  }
  return nullptr;
}

}  // namespace

int RunWatchCheck(CliContext& ctx, const std::string& path, OutputFormat format) {
  const bool notify = ctx.args.Has("--notify");
  const WatchList list = ReadWatchList(path);
  if (!list.error.empty()) return ctx.Fail(list.error);
  ListWriter output(ctx.out, format, CheckedShape(), ctx.TerminalWidth());
  if (list.entries.empty()) {  // nothing to ask any site
    output.End();
    return kExitOk;
  }
  if (!ctx.RequireCouponRoot()) return kExitUsage;

  std::vector<std::optional<std::size_t>> search_of;
  std::vector<WatchSearch> searches = SearchesOf(list.entries, search_of);
  std::vector<PageFetch> pages;
  for (const WatchSearch& search : searches) {
    for (int page = 1; page <= kWatchPages; ++page) {
      pages.push_back(
          {search.source,
           SourceRowOf(search.source).request(ctx.config, search.keyword, search.sort, page),
           {}});
    }
  }
  // Each watched product found on a source without coupons of its own (the product search) gets
  // its coupon looked up, once.
  std::set<std::string> watched;
  for (const WatchEntry& entry : list.entries) watched.insert(entry.id);
  std::set<std::string> looked_up;
  Progress progress(ctx.err, ctx.err_is_terminal);
  PageFetchRun run(ctx.config, progress, kMaxWatchLookUps,
                   [&](const PageFetch& page, const ProductRecord& record) {
                     if (!SourceRowOf(page.source).looks_up_coupons) return false;
                     const std::string id = ProductIdOf(record);
                     return watched.count(id) > 0 && looked_up.insert(id).second;
                   });
  // When the pages went out: a check that fetched earlier never settles over a later one.
  const auto fetched_at = std::chrono::system_clock::now();
  run.Run(std::move(pages));
  bool recorded = TakePages(ctx, run.pages(), searches);
  bool every_search_failed = true;
  for (const WatchSearch& search : searches) every_search_failed &= search.failed;
  if (every_search_failed) return ctx.Fail("every search failed; nothing was checked");
  if (run.failed_lookups() > 0) {
    ctx.err << "corvane-cli: note: the coupon look-up failed for " << run.failed_lookups() << " of "
            << run.lookups() << " products (" << run.first_lookup_failure()
            << "); their prices stay as last checked\n";
  }

  std::vector<Checked> checked;
  std::vector<WatchObservation> observations;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const WatchEntry& entry = list.entries[i];
    Checked c{&entry, false, false, {}, entry.name, entry.url, {}, {}};
    if (!search_of[i]) {
      ctx.err << "corvane-cli: note: " << entry.id << " was found by a source this program does "
              << "not know (\"" << entry.source << "\")\n";
    } else if (const ProductRecord* record =
                   FindOnPages(run.pages(), searches[*search_of[i]], entry.id)) {
      c.seen = true;
      if (!(*record)[Field::kName].empty()) c.name = (*record)[Field::kName];
      if (!(*record)[Field::kOriginalUrl].empty()) c.url = (*record)[Field::kOriginalUrl];
      // A product search's price is settled with its coupon only: a look-up that failed leaves
      // a price that may lack one.
      c.lookup_failed = SourceRowOf(searches[*search_of[i]].source).looks_up_coupons &&
                        !WatchCouponKnown(*record);
      if (!c.lookup_failed) {
        c.price = BuyerPrice(*record);
        c.sighting = WatchSighting{c.price, WatchCouponKnown(*record), c.name, c.url};
      }
    }
    if (!c.lookup_failed) observations.push_back({entry.id, c.sighting, fetched_at});
    checked.push_back(std::move(c));
  }

  std::vector<WatchVerdict> verdicts =
      SettleWatches(path, observations, notify, std::chrono::system_clock::now());
  const std::string settle_error = verdicts.empty() ? std::string() : verdicts.front().error;
  for (std::size_t i = 0, k = 0; i < checked.size(); ++i) {
    Checked& c = checked[i];
    // What a check that cannot record saw is still told as seen, against the list as read.
    if (c.lookup_failed || !settle_error.empty()) {
      c.verdict = JudgeWatch(*c.entry, c.lookup_failed ? std::nullopt : c.sighting);
    } else {
      c.verdict = std::move(verdicts[k]);
    }
    if (!c.lookup_failed) ++k;
  }
  if (!settle_error.empty()) {
    ctx.err << "corvane-cli: could not record what this check saw: " << settle_error
            << "; no drop was told, and the next check compares with the same prices\n";
    recorded = false;
  }

  std::optional<DesktopNotifier> notifier;
  std::string notice_failure;  // the first: the rest would fail alike
  std::vector<WatchTold> told;
  for (const Checked& c : checked) {
    output.Add([&] { return JsonOf(c); }, [&](RowUse use) { return RowOf(c, use); });
    if (!c.verdict.notify) continue;
    WatchTold one{c.entry->id, *c.sighting, c.verdict.telling, false};
    if (notice_failure.empty()) {
      if (!notifier) notifier.emplace();
      notice_failure = notifier->Send(NoticeOf(c));
      one.accepted = notice_failure.empty();
    }
    told.push_back(std::move(one));
  }
  output.End();
  const std::size_t untold = static_cast<std::size_t>(
      std::count_if(told.begin(), told.end(), [](const WatchTold& t) { return !t.accepted; }));
  if (untold > 0) {
    ctx.err << "corvane-cli: could not tell " << untold << (untold == 1 ? " drop" : " drops")
            << " (" << notice_failure
            << "): they stay untold, and the next check with a notification service tells them\n";
  }
  if (const std::string why = RecordTelling(path, told, std::chrono::system_clock::now());
      !why.empty()) {
    ctx.err << "corvane-cli: could not record which drops were told: " << why << "\n";
    recorded = false;
  }
  if (!recorded) return kExitFailed;
  return untold > 0 ? kExitNotTold : kExitOk;
}

}  // namespace corvane
