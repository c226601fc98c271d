/*
 * Queues coupon quick queries by row and sends them as far as the pace allows. Each answer reports
 * to the pace, is emitted, and then either lets more queries go or, once the pace has stopped,
 * empties the queue and emits each row in it as dropped.
 */
#include "ui/search/look_up_job.h"

#include <QPointer>
#include <utility>

#include "ui/framework/worker_call.h"

namespace corvane {

LookUpJob::LookUpJob(const SourceConfig& config, TransferEngine& engine, QObject* parent)
    : QObject(parent), config_(config), scope_(engine) {}

void LookUpJob::Add(int row, const Text& name) {
  SourceRequest<QuickQueryResult> request = QuickQueryRequest(config_, name);
  // The wait callback keeps the row, so the waiting signal names the look-up that is delayed.
  request.options.on_wait =
      TellWaitOn(this, [this, row](long seconds) { emit waiting(row, seconds); });
  queued_.push_back({row, std::move(request)});
  Send();
}

void LookUpJob::Send() {
  while (!queued_.empty() && pace_.MayStart()) {
    Queued next = std::move(queued_.front());
    queued_.pop_front();
    pace_.Started();
    FetchSource(
        this, scope_, std::move(next.request),
        [this, row = next.row](const QuickQueryResult& answer) { Answered(row, answer); },
        TransferPriority::kLookUp);
  }
}

void LookUpJob::Answered(int row, const QuickQueryResult& answer) {
  pace_.Ended(IsRefusal(answer.error, answer.http_status));
  const QPointer<LookUpJob> alive(this);
  emit answered(row, answer);
  // A receiver of answered may delete the job, so no member is touched after that has happened.
  if (alive.isNull()) return;  // its owner let it go on the answer
  if (pace_.stopped()) {
    std::deque<Queued> left;
    left.swap(queued_);
    for (const Queued& dropped_row : left) emit dropped(dropped_row.row);
    return;
  }
  Send();
}

}  // namespace corvane
