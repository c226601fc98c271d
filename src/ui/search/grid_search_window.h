// The base of the search windows that show records in a grid (the product search and the two
// coupon windows). It makes the grid unit, lets the grid, the status line and the navigation strip
// follow the window's size, keeps the row commands, and runs the window's paged search with the
// same answers to the user on every such window: the busy title while a request runs, a refused
// page step in a message box, a failed or held-back page step on the status line, and after an
// answer the idle title and the count line; the records shown go to the price history, and a
// double click on a row opens the product's price history.
#pragma once

#include <QPoint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "results/product_record.h"
#include "ui/grid/result_grid.h"
#include "ui/search/row_actions.h"
#include "ui/search/search_paging.h"
#include "ui/search/search_window.h"

class QMenu;

namespace corvane {

class GridSearchWindow : public SearchWindow {
  Q_OBJECT
 public:
  ResultGrid* grid() const { return grid_; }

 protected:
  // `grid_unit`: the name of the window's grid unit, made with `settings`. Throws
  // std::logic_error when `plan` lacks the grid or the status line, or makes one of another kind.
  GridSearchWindow(const WindowPlan& plan, WindowSet& windows, std::string_view grid_unit,
                   GridSettings settings);

  void OnSizeChanged() override;

  // A new request replaces the page: its look-ups are cancelled, and the busy title shows.
  void OnRequestStarted(RequestKind kind) override;
  // The idle title, the answer in the grid, the count line; the records go to the price history.
  void OnAnswered(const SearchResult& result, int page) override;
  // Puts an answer's records in the grid (the window's own way: ordered, counted, labelled).
  virtual void ShowAnswer(const SearchResult& result) = 0;
  // The row menu to pop up for a right press at `at` (grid coordinates).
  virtual QMenu* RowMenuAt(QPoint at) = 0;
  // The search of the answer just shown (page `page`), as the price history records it.
  virtual HistorySearch ShownSearch(int page) const = 0;

  // Shows `records` in the grid, in that order, and makes them the page of the row commands.
  void ShowRecords(const std::vector<ProductRecord>& records);
  RowActions& rows() { return *rows_; }

 private:
  ResultGrid* grid_;
  HistorySearch shown_search_;  // the search of the page shown, as the price history records it
  std::unique_ptr<RowActions> rows_;
};

// A grid window over a paged search whose requests take a `Sort`.
template <typename Sort>
class PagedGridWindow : public GridSearchWindow {
 public:
  // True while a search or page step is under way.
  bool busy() const { return search_.busy(); }
  // The last search that answered: keyword, sort and pages.
  const PagingState<Sort>& paging() const { return search_.state(); }

 protected:
  // `open_ended`: the source's pages carry no page links (the product search).
  PagedGridWindow(const WindowPlan& plan, WindowSet& windows, std::string_view grid_unit,
                  GridSettings settings, typename SearchPaging<Sort>::Source source,
                  bool open_ended)
      : GridSearchWindow(plan, windows, grid_unit, settings),
        search_(*this, context().config, *context().transfers, std::move(source), open_ended) {}

  SearchPaging<Sort>& search() { return search_; }

 private:
  SearchPaging<Sort> search_;
};

}  // namespace corvane
