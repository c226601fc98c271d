// Reading one product's price history for the price-history window: the file is read on a worker
// thread and what was found is emitted on the thread that made the job. Nothing is emitted once the
// job is deleted (the read itself finishes on its worker).
#pragma once

#include <QObject>
#include <optional>
#include <string>

#include "app/history_query.h"

namespace corvane {

// What a read found: the product's history (nullopt when the file has none), or why the file
// could not be read.
struct FoundHistory {
  std::optional<ProductHistory> history;
  std::string error;  // empty when the file was read
};

class HistoryReadJob : public QObject {
  Q_OBJECT
 public:
  // Reads the history file at `path` for the product of `id` and `name` (FindProductHistory).
  HistoryReadJob(std::string path, std::string id, std::string name, QObject* parent = nullptr);

 signals:
  void found(const FoundHistory& found);
};

}  // namespace corvane
