// The two coupon search windows: their layout, navigation and row menu. Their searches are not
// wired yet: the search and paging buttons do nothing so far.
#pragma once

#include <memory>

#include "ui/row_actions.h"
#include "ui/search_window.h"

namespace corvane {

class ResultGrid;

class CouponWindow : public SearchWindow {
  Q_OBJECT
 public:
  // `id`: WindowId::kCoupon1 or WindowId::kCoupon2.
  CouponWindow(WindowId id, WindowSet& windows);

  ResultGrid* grid() const;

 protected:
  void OnSizeChanged() override;

 private:
  std::string_view grid_name_;
  std::unique_ptr<RowActions> rows_;
};

}  // namespace corvane
