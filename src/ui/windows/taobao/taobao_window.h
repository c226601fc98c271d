// The Taobao search window: the product search with six sort orders, paging, and the two row
// menus on its grid.
#pragma once

#include "sources/taobao_search.h"
#include "ui/search/grid_search_window.h"

namespace corvane {

class TaobaoWindow : public PagedGridWindow<TaobaoSort> {
  Q_OBJECT
 public:
  explicit TaobaoWindow(WindowSet& windows);

 protected:
  void Search() override;
  void ShowAnswer(const SearchResult& result) override;
  // The coupon menu 领券 over the coupon columns (coupon, price after coupon, coupon address),
  // the look-up menu 查优惠价 anywhere else.
  QMenu* RowMenuAt(QPoint at) override;
  HistorySearch ShownSearch(int page) const override;

 private:
  TaobaoSort CheckedSort() const;
};

}  // namespace corvane
