// Coupon look-ups of rows of one page: each row's quick query is sent on the transfer engine at
// the look-up priority (a search or page step goes out ahead of them), its answer read on a worker
// thread and emitted on the thread that made the job. The look-ups keep a pace (BatchPace): a
// few at a time, fewer after each refusal of the site, none after it refused one alone; the rows
// not looked up then are told, never asked again. Deleting the job cancels the look-ups still
// under way; nothing is emitted after.
#pragma once

#include <QObject>
#include <deque>

#include "net/batch_pace.h"
#include "net/transfer_scope.h"
#include "sources/coupon_quick_query.h"
#include "sources/source_config.h"
#include "text/text.h"

namespace corvane {

class LookUpJob : public QObject {
  Q_OBJECT
 public:
  LookUpJob(const SourceConfig& config, TransferEngine& engine, QObject* parent = nullptr);

  // Looks up row `row` (from 0) by the product's `name`, with the settings as they are now
  // (at once, or when the pace lets it go).
  void Add(int row, const Text& name);

 signals:
  // The answer for row `row` (or what failed); once per Add that was sent.
  void answered(int row, const QuickQueryResult& answer);
  // The site refused and the look-up of `row` waits `seconds` before it goes once more.
  void waiting(int row, long seconds);
  // The site refused too often: the look-up of `row` was not sent, and will not be; once per
  // Add that was not sent.
  void dropped(int row);

 private:
  struct Queued {
    int row;
    SourceRequest<QuickQueryResult> request;
  };
  void Send();
  void Answered(int row, const QuickQueryResult& answer);

  const SourceConfig& config_;
  TransferScope scope_;
  BatchPace pace_;
  std::deque<Queued> queued_;  // added, not yet sent
};

}  // namespace corvane
