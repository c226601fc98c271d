/*
 * The constructor starts the read at once: the worker lambda holds moved copies of the path, id
 * and name, and its result comes back through found.
 */
#include "ui/windows/price_history/history_read_job.h"

#include <utility>

#include "ui/framework/worker_call.h"

namespace corvane {

HistoryReadJob::HistoryReadJob(std::string path, std::string id, std::string name, QObject* parent)
    : QObject(parent) {
  RunOnWorker(
      this,
      [path = std::move(path), id = std::move(id), name = std::move(name)] {
        FoundHistory read;
        read.history = FindProductHistory(path, id, name, &read.error);
        return read;
      },
      [this](const FoundHistory& read) { emit found(read); });
}

}  // namespace corvane
