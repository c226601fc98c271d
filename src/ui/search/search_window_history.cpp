// The search windows' part in the price history: recording what they show, telling a failed write,
// opening the price-history window.
#include <QLabel>
#include <utility>

#include "ui/framework/settings_shortcut.h"
#include "ui/search/history_writes.h"
#include "ui/search/search_window.h"
#include "ui/windows/price_history/price_history_window.h"

namespace corvane {

void SearchWindow::RecordShown(HistorySearch search, const std::vector<ProductRecord>& records) {
  RecordInHistory(this, context().config.history, std::move(search), records,
                  [this](const QString& words) { TellHistoryProblem(words); });
}

void SearchWindow::TellHistoryProblem(const QString& words) {
  QLabel* label = band().status;
  if (label == nullptr) return;
  label->setText(label->text() + QStringLiteral("　") + words);
}

void SearchWindow::ShowPriceHistory(const ProductRecord& record) {
  auto* window = new PriceHistoryWindow(HistoryPath(context().config.history), record,
                                        context().watch_schedule);
  AddSettingsShortcut(window, context().open_settings);
  if (context().demo) MarkDemo(window);
  // The search band stays in view: the user goes on searching with the history open.
  const QWidget* frame = band().frame;
  const int clear_top = frame->mapToGlobal(QPoint(0, frame->height())).y();
  window->ShowBeside(this, clear_top);
}

}  // namespace corvane
