// The two coupon search windows. The first searches the coupon site's keyword search and orders
// the records it shows with its four sort boxes; the second searches the coupon listing with the
// sort order of its three boxes. Both page through the last search, show the page in 标签页,
// and buy through their row menu.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "results/product_order.h"
#include "sources/coupon_listing.h"
#include "ui/search/grid_search_window.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace corvane {

// The sort a coupon window's search sends: the listing's sort word on the second window, none on
// the first (the keyword search has no sort key).
using CouponSort = std::optional<ListingSort>;

// The window's own units that its code uses, found when it is made.
struct CouponUnits {
  QLineEdit* jump_box = nullptr;
  QLabel* page_label = nullptr;  // 标签页
  // The first window's boxes, each with the order it shows the records in; empty on the second.
  std::vector<std::pair<QRadioButton*, RecordOrder>> order_boxes;
  // The second window's boxes, each with the listing's sort it asks for; empty on the first.
  std::vector<std::pair<QRadioButton*, ListingSort>> sort_boxes;
  QMenu* product_menu = nullptr;  // 商品查询
};

class CouponWindow : public PagedGridWindow<CouponSort> {
  Q_OBJECT
 public:
  // `id`: WindowId::kCoupon1 or WindowId::kCoupon2, built from `plan`. Throws std::logic_error
  // when the table lacks a unit or menu that window uses, or makes a unit of another kind.
  CouponWindow(WindowId id, const WindowPlan& plan, WindowSet& windows);

  // The records in the grid, in row order from row 1.
  const std::vector<ProductRecord>& shown() const { return shown_; }

 protected:
  void Search() override;
  void ShowAnswer(const SearchResult& result) override;
  QMenu* RowMenuAt(QPoint at) override;
  HistorySearch ShownSearch(int page) const override;

 private:
  enum class Step { kPrevious, kNext, kJump };

  bool lists() const { return id_ == WindowId::kCoupon2; }
  CouponSort CheckedSort() const;
  RecordOrder CheckedOrder() const;
  // A paging click: pages the last search, or starts a new one from page 1 when the keyword box
  // or the sort boxes no longer hold what that search was made with.
  void Page(Step step);
  bool SearchIsOutOfDate() const;
  // Shows the page's records in the checked local order (first window) or as they came.
  void ShowPage();
  void EnableLocalSort(bool enabled);

  WindowId id_;
  CouponUnits own_;
  std::vector<ProductRecord> page_;   // the records of the page shown, in the site's order
  std::vector<ProductRecord> shown_;  // the same in the grid's order
  // The keyword box no longer holds the keyword of the last search (kept by its content changed
  // handler).
  bool keyword_edited_ = false;
};

}  // namespace corvane
