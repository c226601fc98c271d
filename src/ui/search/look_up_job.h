// Coupon look-ups of rows of one page: each row's quick query is sent on the transfer engine at
// the look-up priority (a search or page step goes out ahead of them), its answer read on a worker
// thread and emitted on the thread that made the job. Deleting the job cancels the look-ups still
// under way; nothing is emitted after.
#pragma once

#include <QObject>

#include "net/transfer_scope.h"
#include "sources/coupon_quick_query.h"
#include "sources/source_config.h"
#include "text/text.h"

namespace corvane {

class LookUpJob : public QObject {
  Q_OBJECT
 public:
  LookUpJob(const SourceConfig& config, TransferEngine& engine, QObject* parent = nullptr);

  // Looks up record row `row` (from 1) by the product's `name`, with the settings as they are now.
  void Add(int row, const Text& name);

 signals:
  // The answer for record row `row` (or what failed); once per Add.
  void answered(int row, const QuickQueryResult& answer);

 private:
  const SourceConfig& config_;
  TransferScope scope_;
};

}  // namespace corvane
