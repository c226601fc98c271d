// The two coupon search windows. The first searches the coupon site's keyword search and orders
// the records it shows with its four sort boxes; the second searches the coupon listing with the
// sort order of its three boxes. Both page through the last search, show the page in 标签页,
// and buy through their row menu.
#pragma once

#include <optional>
#include <vector>

#include "results/product_order.h"
#include "sources/coupon_listing.h"
#include "ui/search/grid_search_window.h"

namespace corvane {

// The sort a coupon window's search sends: the listing's sort word on the second window, none on
// the first (the keyword search has no sort key).
using CouponSort = std::optional<ListingSort>;

class CouponWindow : public PagedGridWindow<CouponSort> {
  Q_OBJECT
 public:
  // `id`: WindowId::kCoupon1 or WindowId::kCoupon2.
  CouponWindow(WindowId id, WindowSet& windows);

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
  std::vector<ProductRecord> page_;   // the records of the page shown, in the site's order
  std::vector<ProductRecord> shown_;  // the same in the grid's order
  // The keyword box no longer holds the keyword of the last search (kept by its content changed
  // handler).
  bool keyword_edited_ = false;
};

}  // namespace corvane
