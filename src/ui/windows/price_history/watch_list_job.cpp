/*
 * Does the watch-list work of a WatchListJob on a worker thread, then reports the outcome through
 * done. With no change it reads the list and reports whether the product is watched and with what
 * target. With a change it adds or removes the product's entry and reports the state that follows.
 */
#include "ui/windows/price_history/watch_list_job.h"

#include <chrono>
#include <utility>

#include "app/watch_list.h"
#include "ui/framework/worker_call.h"

namespace corvane {
namespace {

// If the list holds the id more than once, the last entry's target wins.
WatchState StateOf(const std::string& path, const std::string& id) {
  WatchState state;
  const WatchList list = ReadWatchList(path);
  state.error = list.error;
  for (const WatchEntry& entry : list.entries) {
    if (entry.id == id) {
      state.watched = true;
      state.target = entry.target;
    }
  }
  return state;
}

WatchState Changed(const std::string& path, const std::string& id, const WatchChange& change) {
  WatchState state;
  if (change.watch) {
    const WatchAdded added = AddWatch(path, id, change.target, std::chrono::system_clock::now());
    state.watched = added.entry.has_value();
    if (added.entry) state.target = added.entry->target;
    state.error = added.error;
  } else {
    // watched stays true only when the removal failed; any other result leaves it false, with
    // RemoveWatch's error text in state.error.
    state.watched = RemoveWatch(path, id, state.error) == WatchRemoval::kFailed;
  }
  return state;
}

}  // namespace

WatchListJob::WatchListJob(std::string path, std::string id, std::optional<WatchChange> change,
                           QObject* parent)
    : QObject(parent) {
  RunOnWorker(
      this,
      [path = std::move(path), id = std::move(id), change = std::move(change)] {
        // The work owns its own copies of path, id and change and never touches the job object.
        return change ? Changed(path, id, *change) : StateOf(path, id);
      },
      [this](const WatchState& state) { emit done(state); });
}

}  // namespace corvane
