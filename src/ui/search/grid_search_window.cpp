#include "ui/search/grid_search_window.h"

#include <QLabel>
#include <QMenu>
#include <algorithm>

#include "ui/framework/qt_text.h"
#include "ui/search/search_band_units.h"

namespace corvane {

GridSearchWindow::GridSearchWindow(const WindowPlan& plan, WindowSet& windows,
                                   std::string_view grid_unit, GridSettings settings)
    : SearchWindow(plan, windows, StatusLine::kPresent,
                   [settings, &windows](QWidget* parent) {
                     auto* grid = new ResultGrid(settings, parent);
                     grid->SetPictureLoader(windows.context().pictures);
                     return grid;
                   }),
      grid_(Require<ResultGrid>(grid_unit)) {
  rows_ = std::make_unique<RowActions>(
      this, context(), grid(),
      [this](const QString& text, bool failed) { ShowStatus(text, failed); },
      // A record whose coupon a look-up found is shown anew: the history takes it as it does
      // the records of the page's answer.
      [this](std::vector<ProductRecord> records) { RecordShown(shown_search_, records); });
  // The grid has made the row under the cursor current: the menu acts on it.
  RequireBound<ResultGrid>(grid_unit, kRightPressed, "right button pressed");
  const QString pressed = QStringLiteral("right button pressed ") + ToQString(grid_unit);
  connect(grid(), &ResultGrid::rightButtonPressed, this, [this, pressed](QPoint at) {
    Log(pressed);
    if (QMenu* menu = RowMenuAt(at)) menu->popup(grid()->mapToGlobal(at));
  });
  // Every row menu offers the product's address (an item the menus add).
  for (const MenuPlan& menu : plan.menus) {
    OnMenuItem(menu.title, band_units::kCopyLink, [this] { rows_->CopyLink(); });
  }
  connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
    if (auto current = grid()->CurrentRecord()) ShowPriceHistory(current->second);
  });
}

void GridSearchWindow::OnSizeChanged() {
  // A maximized window, or one grown past its stored size, gives the free band under the status
  // line to the grid as well, so that no empty band stays below the records.
  const int stored_height = StoredClientSize().height();
  const int band_below = std::max(0, stored_height - StoredGeometry(band().status).bottom() - 1);
  const int taken =
      isMaximized() ? band_below : std::clamp(height() - stored_height, 0, band_below);
  FollowSize(grid_, Follow::kGrow, taken);
  FollowSize(band().status, Follow::kBottom, taken);
  FollowSize(band().strip, Follow::kRight);
}

void GridSearchWindow::ShowRecords(const std::vector<ProductRecord>& records) {
  grid()->ShowRecords(records);
  rows_->SetPage(records);
}

void GridSearchWindow::OnRequestStarted(RequestKind kind) {
  ShowBusy(kind);
  // A new search or a page step replaces the page: its look-ups are no longer wanted, and their
  // places on the engine go to the request.
  rows_->CancelLookUps();
}

void GridSearchWindow::OnAnswered(const SearchResult& result, int page) {
  ShowIdle();
  shown_search_ = ShownSearch(page);
  ShowAnswer(result);
  ShowSearchStatus(result, page);
  RecordShown(shown_search_, result.records);
  emit searchShown();
}

}  // namespace corvane
