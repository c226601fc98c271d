// Reading or changing one product's entry in the watch list for the price-history window: the
// list is read or written on a worker thread and what it then says of the product is emitted on
// the thread that made the job. Nothing is emitted once the job is deleted (the work itself
// finishes on its worker).
#pragma once

#include <QObject>
#include <optional>
#include <string>

namespace corvane {

// What the watch list says of one product after a read or a change.
struct WatchState {
  bool watched = false;
  std::optional<std::string> target;
  std::string error;  // empty when the list was read or changed
};

// The change a job makes before it says what the list holds: none (a read), watching the product
// (with a target price or without), or no longer watching it.
struct WatchChange {
  bool watch = false;
  std::optional<std::string> target;
};

class WatchListJob : public QObject {
  Q_OBJECT
 public:
  // Makes `change` (nullopt: none) to the watch list of the history file at `path` for the
  // product `id`, then reads what the list says of it.
  WatchListJob(std::string path, std::string id, std::optional<WatchChange> change,
               QObject* parent = nullptr);

 signals:
  void done(const WatchState& state);
};

}  // namespace corvane
