// The Taobao search window: the product search with six sort orders, paging, and the two row
// menus on its grid.
#pragma once

#include <utility>
#include <vector>
#include "sources/taobao_search.h"
#include "ui/search/grid_search_window.h"

class QLineEdit;
class QRadioButton;

namespace corvane {

// The window's own units that its code uses, found when it is made.
struct TaobaoUnits {
  QLineEdit* jump_box = nullptr;
  // The sort boxes, each with the sort it asks for.
  std::vector<std::pair<QRadioButton*, TaobaoSort>> sort_boxes;
  QMenu* price_menu = nullptr;   // 查优惠价
  QMenu* coupon_menu = nullptr;  // 领券
};

class TaobaoWindow : public PagedGridWindow<TaobaoSort> {
  Q_OBJECT
 public:
  // Builds the window from `plan`; throws std::logic_error when the table lacks a unit or menu
  // the window uses, or makes a unit of another kind.
  TaobaoWindow(const WindowPlan& plan, WindowSet& windows);

 protected:
  void Search() override;
  void ShowAnswer(const SearchResult& result) override;
  // The coupon menu 领券 over the coupon columns (coupon, price after coupon, coupon address),
  // the look-up menu 查优惠价 anywhere else.
  QMenu* RowMenuAt(QPoint at) override;
  HistorySearch ShownSearch(int page) const override;
  // On the status line: the product search's pages are not known before the site answers empty,
  // so a step past its end is told where the page shown stays, without a box.
  void OnStepPastEnd(int page, int shown_page) override;

 private:
  TaobaoSort CheckedSort() const;

  TaobaoUnits own_;
};

}  // namespace corvane
