#include "window_shots.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "ui/framework/unit_window.h"
#include "ui/framework/window_set.h"
#include "ui/grid/result_grid.h"
#include "ui/search/search_band_units.h"
#include "ui/search/search_window.h"
#include "ui/windows/price_history/price_history_window.h"
#include "ui/windows/settings/settings_units.h"
#include "ui/windows/settings/settings_window.h"

namespace corvane {
namespace {

// Should a search or check never answer, the picture is taken anyway.
constexpr int kGiveUpMs = 60'000;

// Saves `shown` to `file` and ends the event loop with the outcome.
void Save(QWidget* shown, const QString& file) {
  const bool saved = shown->grab().save(file, "PNG");
  if (!saved) std::fprintf(stderr, "corvane-driver: cannot write %s\n", qPrintable(file));
  QApplication::exit(saved ? 0 : 1);
}

void Click(UnitWindow* window, std::string_view button) {
  window->Require<QPushButton>(button)->click();
}

}  // namespace

int ShootWindow(WindowSet& windows, WindowId id, const QString& file) {
  UnitWindow* window = windows.Open(id);
  if (window == nullptr) return 1;
  const auto grab = [window, file] { Save(window, file); };
  // The pictures of a page settle a while after it shows.
  constexpr int kSettleMs = 3000;
  if (auto* search_window = qobject_cast<SearchWindow*>(window)) {
    QObject::connect(search_window, &SearchWindow::searchShown, window,
                     [grab] { QTimer::singleShot(kSettleMs, grab); });
    QTimer::singleShot(500, window, [window] { Click(window, band_units::kSearch); });
    QTimer::singleShot(kGiveUpMs, window, grab);
  } else if (auto* settings = qobject_cast<SettingsWindow*>(window)) {
    // The settings window as it tells what its check found.
    QObject::connect(settings, &SettingsWindow::checkFinished, window, grab);
    QTimer::singleShot(500, window, [window] { Click(window, settings_units::kCheck); });
    QTimer::singleShot(kGiveUpMs, window, grab);
  } else {
    QTimer::singleShot(1000, window, grab);
  }
  return QApplication::exec();
}

int ShootPriceHistory(WindowSet& windows, const QString& file) {
  auto* window = qobject_cast<SearchWindow*>(windows.Open(WindowId::kCoupon2));
  if (window == nullptr) return 1;
  const auto search = [window] { Click(window, band_units::kSearch); };
  const auto open_history = [window, file, &windows] {
    auto* grid = window->findChild<ResultGrid*>();
    if (grid == nullptr || grid->RecordCount() == 0) {
      std::fputs("corvane-driver: the search showed no product\n", stderr);
      QApplication::exit(1);
      return;
    }
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // With the program's watch schedule, as a double click on a row opens it.
    auto* history =
        new PriceHistoryWindow(HistoryPath(windows.context().config.history),
                               grid->CurrentRecord()->second, windows.context().watch_schedule);
    QObject::connect(history, &PriceHistoryWindow::loaded, history, [history, file] {
      QTimer::singleShot(800, history, [history, file] { Save(history, file); });
    });
    history->show();
  };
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
  QTimer::singleShot(kGiveUpMs, window, [] { QApplication::exit(1); });
  return QApplication::exec();
}

}  // namespace corvane
