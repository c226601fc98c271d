#include "ui/search/history_writes.h"

#include <QCoreApplication>
#include <utility>

#include "app/history_writer.h"
#include "ui/search/background_task.h"

namespace corvane {
namespace {

// The application's history writer: a child of the application object, made on first use. When
// the program closes it stops waiting for locks, and the application deletes it last, after
// the windows; the writes are never on the global pool, which the application waits for.
class HistoryWrites : public QObject {
 public:
  explicit HistoryWrites(QCoreApplication* application) : QObject(application) {
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { writer_.Stop(); });
  }
  HistoryWriter& writer() { return writer_; }

 private:
  HistoryWriter writer_;
};

HistoryWriter& WriterOf(QCoreApplication* application) {
  for (QObject* child : application->children()) {
    if (auto* writes = dynamic_cast<HistoryWrites*>(child)) return writes->writer();
  }
  return (new HistoryWrites(application))->writer();
}

}  // namespace

void RecordInHistory(QObject* owner, const HistoryOptions& options, HistorySearch search,
                     std::vector<ProductRecord> records, std::function<void(const QString&)> tell) {
  if (!options.enabled || records.empty()) return;
  WriterOf(QCoreApplication::instance())
      .Add([channel = background::ChannelOf(owner), options, search = std::move(search),
            records = std::move(records), tell = std::move(tell)](std::stop_token stop) {
        HistoryOutcome outcome = RecordSearch(options, search, records, std::move(stop));
        if (outcome.message.empty()) return;
        background::Post(
            *channel, [tell, message = QString::fromStdString(outcome.message)] { tell(message); });
      });
}

}  // namespace corvane
