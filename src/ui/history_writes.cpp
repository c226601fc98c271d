/*
 * Records a search and its products in history off the interface thread, then passes any non-empty
 * outcome message to `tell`.
 */
#include "ui/history_writes.h"

#include <utility>

#include "ui/background_task.h"

namespace corvane {

void RecordInHistory(QObject* owner, const HistoryOptions& options, HistorySearch search,
                     std::vector<ProductRecord> records, std::function<void(const QString&)> tell) {
  // When history is disabled or the record list is empty, no background work starts and `tell` is
  // never called.
  if (!options.enabled || records.empty()) return;
  RunInBackground(
      owner,
      [options, search = std::move(search), records = std::move(records)] {
        return RecordSearch(options, search, records);
      },
      [tell = std::move(tell)](const HistoryOutcome& outcome) {
        if (!outcome.message.empty()) tell(QString::fromStdString(outcome.message));
      });
}

}  // namespace corvane
