/*
 * Holds the grid's column table as a constant array, and finds a field's column by a linear search
 * from the left.
 */
#include "ui/grid/grid_columns.h"

#include <array>

namespace corvane {
namespace {

// The original address, cut in any column, gives up 4 pixels to the payment count.
constexpr std::array kColumns{
    GridColumn{Field::kImageUrl, "商品图片", 64, CellKind::kPicture},
    GridColumn{Field::kName, "商品名称", 314, CellKind::kText, /*takes_extra_width=*/true},
    GridColumn{Field::kOriginalPrice, "原价格", 64},
    GridColumn{Field::kCoupon, "优惠券", 56},
    GridColumn{Field::kPriceAfterCoupon, "券后价", 64},
    GridColumn{Field::kPaymentCount, "付款笔数", 76},
    GridColumn{Field::kRegion, "商品地区", 80},
    GridColumn{Field::kOriginalUrl, "原地址", 86},
    GridColumn{Field::kCouponUrl, "优惠地址", 70},
};

}  // namespace

std::span<const GridColumn> RecordColumns() {
  // The span views an array with static storage, so it stays valid for the whole run of the
  // program.
  return kColumns;
}

std::optional<int> ColumnOf(std::span<const GridColumn> columns, Field field) {
  for (std::size_t column = 0; column < columns.size(); ++column) {
    // The first match wins, so a field shown twice reports its leftmost column; kCoupon, for
    // example, gives 3.
    if (columns[column].field == field) return static_cast<int>(column);
  }
  return std::nullopt;
}

}  // namespace corvane
