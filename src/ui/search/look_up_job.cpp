#include "ui/search/look_up_job.h"

#include "ui/framework/worker_call.h"

namespace corvane {

LookUpJob::LookUpJob(const SourceConfig& config, TransferEngine& engine, QObject* parent)
    : QObject(parent), config_(config), scope_(engine) {}

void LookUpJob::Add(int row, const Text& name) {
  FetchSource(
      this, scope_, QuickQueryRequest(config_, name),
      [this, row](const QuickQueryResult& answer) { emit answered(row, answer); },
      TransferPriority::kLookUp);
}

}  // namespace corvane
