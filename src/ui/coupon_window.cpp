#include "ui/coupon_window.h"

#include <QMenu>

#include "results/result_grid.h"

namespace corvane {
namespace {

std::string_view GridName(WindowId id) {
  return id == WindowId::kCoupon1 ? "高级表格1" : "高级表格2";
}

// 高级表格1 has an ordinary header row 24 pixels high; 高级表格2 a fixed one, 20 pixels high.
GridSettings SettingsOf(WindowId id) {
  return id == WindowId::kCoupon1 ? GridSettings{.row_height = 24, .fixed_header_row = false}
                                  : GridSettings{.row_height = 20, .fixed_header_row = true};
}

std::string_view BuyItem(WindowId id) {
  return id == WindowId::kCoupon1 ? "立即领卷购买" : "立即领券购买";
}

}  // namespace

CouponWindow::CouponWindow(WindowId id, WindowSet& windows)
    : SearchWindow(id, windows,
                   [id, &windows](QWidget* parent) {
                     auto* grid = new ResultGrid(SettingsOf(id), parent);
                     grid->UseRecordColumnWidths();
                     grid->ShowRecords({});  // the header row before any search
                     grid->SetPictureLoader(windows.context().pictures);
                     return grid;
                   }),
      grid_name_(GridName(id)) {
  rows_ = std::make_unique<RowActions>(this, context(), grid(), nullptr);
  OnContentChanged("编辑框关键字", [] {});
  for (std::string_view button : {"按钮上", "按钮下", "按钮跳"}) OnClicked(button, [] {});
  OnRightPressed(grid_name_, [this](int x, int y, int /*keys*/) {
    Menu("商品查询")->popup(grid()->mapToGlobal(QPoint(x, y)));
  });
  OnMenuItem("商品查询", BuyItem(id), [this] { rows_->Buy(); });
}

ResultGrid* CouponWindow::grid() const {
  return Unit<ResultGrid>(grid_name_);
}

void CouponWindow::OnSizeChanged() {
  FollowSize(grid_name_, Follow::kGrow);
  FollowSize("外形框2", Follow::kRight);
}

}  // namespace corvane
