/*
 * Two command-line helpers. One prints the description of a price-history window made with no
 * history file. The other drives the kCoupon2 window through two searches, opens a price-history
 * window for a grid row and saves a picture of it once it has loaded. Both return a process exit
 * code; the screenshot helper runs the event loop and ends it with app.exit.
 */
#include "ui/windows/price_history/price_history_shots.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "ui/grid/result_grid.h"
#include "ui/windows/price_history/price_history_window.h"
#include "ui/search/search_band_units.h"
#include "ui/search/search_window.h"
#include "ui/framework/window_set.h"

namespace corvane {

int DumpPriceHistoryWidgets() {
  // No history file: describing the window reads nothing.
  const std::unique_ptr<PriceHistoryWindow> window(new PriceHistoryWindow({}, {}));
  // Activating the layout first makes the described positions the ones the window would show.
  window->layout()->activate();  // the units' places, as shown
  const QByteArray json = QJsonDocument(window->Describe()).toJson(QJsonDocument::Indented);
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
  return 0;
}

int ScreenshotPriceHistory(QApplication& app, WindowSet& windows, const QString& file) {
  auto* window = qobject_cast<SearchWindow*>(windows.Open(WindowId::kCoupon2));
  if (window == nullptr) return 1;
  auto save = [&app, file](QWidget* shown) {
    const bool saved = shown->grab().save(file, "PNG");
    if (!saved) std::fprintf(stderr, "corvane: cannot write %s\n", qPrintable(file));
    app.exit(saved ? 0 : 1);
  };
  auto* search_button = window->Require<QPushButton>(band_units::kSearch);
  auto search = [search_button] { search_button->click(); };
  auto open_history = [window, save, &windows] {
    auto* grid = window->findChild<ResultGrid*>();
    if (grid == nullptr || grid->RecordCount() == 0) {
      std::fputs("corvane: the search showed no product\n", stderr);
      QApplication::exit(1);
      return;
    }
    // Selecting a cell gives CurrentRecord a record to open.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    auto* history = new PriceHistoryWindow(HistoryPath(windows.context().config.history),
                                           grid->CurrentRecord()->second);
    QObject::connect(history, &PriceHistoryWindow::loaded, history, [history, save] {
      // The picture waits 800 ms after loading, so that the chart has been drawn.
      QTimer::singleShot(800, history, [history, save] { save(history); });
    });
    history->show();
  };
  // The counter is shared through a pointer, because the copy-capturing lambda cannot change its
  // own copies.
  auto searches = std::make_shared<int>(0);
  QObject::connect(window, &SearchWindow::searchShown, window, [=] {
    // The second search gives each product its second point; its write goes on a worker thread.
    if (++*searches == 1) {
      QTimer::singleShot(1000, window, search);
    } else if (*searches == 2) {
      QTimer::singleShot(1500, window, open_history);
    }
  });
  QTimer::singleShot(500, window, search);
  // After 60 seconds without a picture, the run ends with exit code 1.
  QTimer::singleShot(60'000, window,
                     [] { QApplication::exit(1); });  // should a search never answer
  return app.exec();
}

}  // namespace corvane
