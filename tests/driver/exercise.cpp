/*
 * Opens a window and clicks its search once the event loop runs; when the first page shows, it
 * triggers the price menu's all-coupons action.
 */
#include "exercise.h"

#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "ui/framework/unit_window.h"
#include "ui/framework/window_set.h"
#include "ui/search/search_band_units.h"
#include "ui/search/search_window.h"
#include "ui/windows/taobao/taobao_units.h"

namespace corvane {

void Exercise(WindowSet& windows, WindowId id) {
  UnitWindow* window = windows.Open(id);
  auto* search_window = qobject_cast<SearchWindow*>(window);
  if (search_window == nullptr) return;
  // Single-shot, so only the first page shown asks for coupons and later searches do not.
  QObject::connect(
      search_window, &SearchWindow::searchShown, window,
      [window] {
        if (const BuiltMenu* menu = window->units().FindMenu(taobao_units::kPriceMenu)) {
          for (QAction* action : menu->menu->actions()) {
            if (action->text() == QStringLiteral("查询全部商品优惠券")) action->trigger();
          }
        }
      },
      Qt::SingleShotConnection);
  // A zero-delay timer holds the click until the event loop runs, which is after Exercise returns
  // and the caller enters exec().
  QTimer::singleShot(0, window,
                     [window] { window->Require<QPushButton>(band_units::kSearch)->click(); });
}

}  // namespace corvane
