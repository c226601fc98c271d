// The windows' side of the price history: the records a window shows go to the history file on a
// worker thread, and a failed write comes back as one line to show.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/history_store.h"

namespace corvane {

// Appends `records` as seen by `search` to the history of `options` (when it is enabled) on the
// application's history thread, after the writes asked for before; then, on `owner`'s thread and
// only while it lives, `tell` gets the one line to show when the write failed or a damaged file
// was moved aside. Once the program is closing a write waits for no other program's lock: one
// that would have to is rolled back, so that closing the last window ends the program at once.
// The line a window shows for `outcome` of a write to the history file `path` (what failed, in
// Chinese, and what the shopper can do); empty when there is nothing to say.
QString HistoryProblemWords(const HistoryOutcome& outcome, const std::string& path);

void RecordInHistory(QObject* owner, const HistoryOptions& options, HistorySearch search,
                     std::vector<ProductRecord> records, std::function<void(const QString&)> tell);

}  // namespace corvane
