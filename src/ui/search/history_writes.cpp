#include "ui/search/history_writes.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>

#include "app/history_writer.h"
#include "ui/framework/worker_call.h"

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

HistoryWriter& ApplicationWriter() {
  static QPointer<HistoryWrites> writes;  // goes with the application; a new one makes another
  if (writes == nullptr) writes = new HistoryWrites(QCoreApplication::instance());
  return writes->writer();
}

}  // namespace

QString HistoryProblemWords(const HistoryOutcome& outcome, const std::string& path) {
  if (outcome.message.empty()) return {};
  const QString file = QString::fromStdString(path);
  if (outcome.written) {
    return QStringLiteral("价格历史文件 %1 已损坏：旧文件已改名保留，价格已记入新建的文件。")
        .arg(file);
  }
  if (path.empty()) {
    return QStringLiteral(
        "价格没有记入历史：找不到保存的文件夹。可在设置窗口（Ctrl+,）中填写“价格历史文件”。");
  }
  return QStringLiteral(
             "价格没有记入历史：无法写入 %1。可在设置窗口（Ctrl+,）中改“价格历史文件”，"
             "或选“不记录”。")
      .arg(file);
}

void RecordInHistory(QObject* owner, const HistoryOptions& options, HistorySearch search,
                     std::vector<ProductRecord> records, std::function<void(const QString&)> tell) {
  if (!options.enabled || records.empty()) return;
  // A write with nothing to tell drops the promise, and nothing is delivered.
  ApplicationWriter().Add([told = AnswerOn<QString>(owner, std::move(tell)), options,
                           search = std::move(search),
                           records = std::move(records)](std::stop_token stop) {
    HistoryOutcome outcome = RecordSearch(options, search, records, std::move(stop));
    if (!outcome.message.empty()) Fulfil(*told, HistoryProblemWords(outcome, HistoryPath(options)));
  });
}

}  // namespace corvane
