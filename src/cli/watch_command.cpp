// watch add ID [--below PRICE] | watch list | watch remove ID | watch check [--notify]: the
// products the shopper waits on to get cheaper.
#include "app/history_fields.h"
#include "app/history_store.h"
#include "app/watch_list.h"
#include "cli/commands.h"
#include "cli/list_output.h"
#include "cli/watch_check.h"

namespace corvane {
namespace {

// Writes an empty last_checked_at as nullopt, the way an unset target or last price goes through
// JsonOrNull.
nlohmann::ordered_json JsonOf(const WatchEntry& entry) {
  return {{"id", entry.id},
          {"name", entry.name},
          {"source", entry.source},
          {"keyword", entry.keyword},
          {"sort", entry.sort},
          {"target", JsonOrNull(entry.target)},
          {"last_price", JsonOrNull(entry.last_price)},
          {"added_at", entry.added_at},
          {"last_checked_at",
           JsonOrNull(entry.last_checked_at.empty() ? std::nullopt
                                                    : std::optional(entry.last_checked_at))},
          {"url", entry.url}};
}

// The same ten fields in the JSON key order, unset prices as empty text, so the header lists above
// line up with it.
std::vector<std::string> RowOf(const WatchEntry& entry) {
  return {entry.id,
          entry.name,
          entry.source,
          entry.keyword,
          entry.sort,
          entry.target.value_or(""),
          entry.last_price.value_or(""),
          entry.added_at,
          entry.last_checked_at,
          entry.url};
}

// Writes the watch list, an entry at a time but for the table.
void WriteWatchList(const CliContext& ctx, const std::vector<WatchEntry>& entries,
                    OutputFormat format) {
  // On a terminal the name, its prices and the source first.
  ListWriter list(ctx.out, format,
                  {"watches",
                   {"id", "name", "source", "keyword", "sort", "target", "last_price", "added_at",
                    "last_checked_at", "url"},
                   {"商品编号", "商品名称", "来源", "关键字", "排序", "目标价", "上次价格",
                    "加入时间", "上次检查", "原地址"},
                   {},
                   {{1, 6, 5, 2, 0, 3, 4, 7, 8, 9}, 4, 1},
                   kNothingWatched},
                  ctx.TerminalWidth());
  // The row ignores RowUse, so table rows and data rows hold the same texts.
  for (const WatchEntry& entry : entries) {
    list.Add([&] { return JsonOf(entry); }, [&](RowUse) { return RowOf(entry); });
  }
  list.End();
}

// The history file the watch list lives in; empty after an error has been written.
std::string WatchListPath(CliContext& ctx) {
  const std::string path = HistoryPath(ctx.config.history);
  // The error is already written here, so the caller only turns the empty path into kExitUsage.
  if (path.empty()) {
    ctx.Fail("no data folder is known for the price history: set history/path", kExitUsage);
  }
  return path;
}

// The --below text is checked with PriceOf before AddWatch runs, so a bad target writes nothing to
// the watch list.
int RunWatchAdd(CliContext& ctx, const std::string& path) {
  std::optional<std::string> target;
  if (ctx.args.Has("--below")) {
    target = ctx.args.Value("--below");
    if (!PriceOf(*target)) {
      return ctx.UsageError("--below must be a price such as 99.90, not \"" + *target + "\"");
    }
  }
  // AddWatch gives either an entry or an error text; the current clock is passed as the entry's
  // add time.
  const WatchAdded added = AddWatch(path, ctx.Word(1), target, std::chrono::system_clock::now());
  if (!added.entry) return ctx.Fail(added.error);
  const WatchEntry& entry = *added.entry;
  // The line says the last price or "no price yet", then the target or "any drop", then the search
  // that found the product.
  ctx.out << "watching " << entry.id << " " << entry.name << " ("
          << (entry.last_price ? "last price " + *entry.last_price : std::string("no price yet"))
          << (entry.target ? ", alert at or below " + *entry.target : std::string(", any drop"))
          << "): " << entry.source << " search for \"" << entry.keyword << "\"\n";
  return kExitOk;
}

}  // namespace

// Checks the action, its words and its options before touching settings or files, then dispatches;
// list is the case left at the end.
int RunWatch(CliContext& ctx) {
  const std::string& action = ctx.Word(0);
  const bool takes_id = action == "add" || action == "remove";
  if (!takes_id && action != "list" && action != "check") {
    return ctx.UsageError("watch takes add, list, remove or check, not \"" + action + "\"");
  }
  // add and remove need exactly three entries in ctx.args.words; list and check are refused with
  // three.
  if (takes_id != (ctx.args.words.size() == 3)) {
    return ctx.UsageError(takes_id ? "watch " + action + " takes the product's ID"
                                   : "watch " + action + " takes no other word");
  }
  if (takes_id && ctx.Word(1).empty()) return ctx.UsageError("ID must not be empty");
  // An option given to the wrong action is a usage error rather than being ignored.
  if (ctx.args.Has("--below") && action != "add") {
    return ctx.UsageError("--below applies to watch add only");
  }
  if (ctx.args.Has("--notify") && action != "check") {
    return ctx.UsageError("--notify applies to watch check only");
  }
  auto format = ctx.Format();
  if (!format) return kExitUsage;
  if (int code = ctx.PrepareConfig(); code != kExitOk) return code;
  // Every action works on the watch list inside the history file, so settings must be prepared
  // first.
  const std::string path = WatchListPath(ctx);
  if (path.empty()) return kExitUsage;
  if (action == "add") return RunWatchAdd(ctx, path);
  if (action == "check") return RunWatchCheck(ctx, path, *format);
  if (action == "remove") {
    std::string error;
    // kFailed leaves the switch so that the error text RemoveWatch filled in is reported.
    switch (RemoveWatch(path, ctx.Word(1), error)) {
      case WatchRemoval::kRemoved:
        ctx.out << "no longer watching " << ctx.Word(1) << "\n";
        return kExitOk;
      case WatchRemoval::kNotWatched:
        return ctx.Fail("product " + ctx.Word(1) + " is not watched");
      case WatchRemoval::kFailed:
        break;
    }
    return ctx.Fail(error);
  }
  // Only list reaches here; it reads the watch list and writes it in the chosen format.
  const WatchList list = ReadWatchList(path);
  if (!list.error.empty()) return ctx.Fail(list.error);
  WriteWatchList(ctx, list.entries, *format);
  return kExitOk;
}

}  // namespace corvane
