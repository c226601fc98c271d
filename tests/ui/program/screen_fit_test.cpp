// Every window fits the screen it opens on: at its designed size where the screen allows,
// otherwise shrunk (a maximized window) or scrolled (a window of fixed size), so that every unit
// can still be reached; a maximized search window's grid takes the height it has to spare.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollArea>
#include <memory>

#include "support/gui_test_support.h"
#include "ui/framework/unit_window.h"
#include "ui/program/window_registry.h"
#include "ui/search/search_band_units.h"

namespace corvane {
namespace {

using testing_support::RecordingDesktop;

TEST(ScreenFitTest, EveryWindowFitsItsScreenWithEveryUnitInReach) {
  const QSize frame(kFrameEstimate.left() + kFrameEstimate.right(),
                    kFrameEstimate.top() + kFrameEstimate.bottom());
  for (const QRect screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1920, 1080)}) {
    RecordingDesktop desktop;
    for (const WindowEntry& entry : AllWindows()) {
      SCOPED_TRACE(std::string(entry.key) + " on " + std::to_string(screen.width()) + "x" +
                   std::to_string(screen.height()));
      const std::unique_ptr<UnitWindow> made = desktop.Windows().MakePrepared(entry.id);
      UnitWindow* window = made.get();
      window->setAttribute(Qt::WA_DeleteOnClose, false);
      window->FitInto(screen);
      window->show();
      QCoreApplication::processEvents();
      const WindowPlan& plan = window->plan();
      // A maximized window covers the screen (where the platform puts its frame is its own
      // affair); a window with a frame stands inside it, frame and all.
      if (plan.placement == Placement::kMaximized) {
        EXPECT_EQ(window->size(), screen.size());
      } else {
        const QRect outer(window->pos(), window->size() + frame);
        EXPECT_TRUE(screen.contains(outer)) << outer.width() << "x" << outer.height();
      }
      const bool designed_fits = plan.width <= screen.width() && plan.height <= screen.height();
      if (designed_fits && plan.placement == Placement::kCentred) {
        EXPECT_EQ(window->size(), window->StoredClientSize());
      }
      EXPECT_EQ(window->scroller() != nullptr,
                !designed_fits && plan.placement == Placement::kCentred);
      // A maximized search window gives its extra height to the grid: no band stays below the
      // status line under it.
      if (const BuiltUnit* status = window->units().Find(band_units::kStatus);
          status != nullptr && plan.placement == Placement::kMaximized &&
          plan.height <= screen.height()) {
        EXPECT_EQ(status->widget->geometry().bottom() + 1, window->height());
      }
      for (const BuiltUnit& unit : window->units().units()) {
        const UnitPlan& row = *unit.plan;
        // Hidden units, and the Picks window's card patterns placed outside its area on purpose.
        if (unit.widget->isHidden() || row.width <= 0 || row.left < 0 || row.top < 0) continue;
        SCOPED_TRACE(std::string(row.name));
        if (window->scroller() != nullptr)
          window->scroller()->ensureWidgetVisible(unit.widget, 0, 0);
        const QRect at(unit.widget->mapTo(window, QPoint(0, 0)), unit.widget->size());
        if (row.kind == UnitKind::kShape || row.kind == UnitKind::kGrid) {
          EXPECT_TRUE(window->rect().intersects(at));
        } else {
          EXPECT_TRUE(window->rect().contains(at))
              << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvane
