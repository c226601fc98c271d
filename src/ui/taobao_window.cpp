/*
 * Wires the Taobao window's table units to a PagedSearch over TaobaoSort and to RowActions on its
 * grid. A search starts at 按钮搜索, passes the keyword check and goes out with the checked sort box.
 * The paged search then calls back Started, Shown, Refused, the step-failure handler or ShowHeld.
 * The paging buttons step through pages, and the grid's right click, double click and menu items
 * reach the row actions. rows_ is made only in the constructor body, once the base class has built
 * the grid.
 */
#include "ui/taobao_window.h"

#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <array>
#include <utility>

#include "app/history_fields.h"
#include "results/result_grid.h"
#include "ui/qt_text.h"

namespace corvane {
namespace {

// The names match the SortBox units in the Taobao table; CheckedSort tests them in this order.
constexpr std::array<std::pair<std::string_view, TaobaoSort>, 6> kSortBoxes{{
    {"单选框综合", TaobaoSort::kDefault},
    {"单选框人气", TaobaoSort::kPopularity},
    {"单选框销量", TaobaoSort::kSales},
    {"单选框信用", TaobaoSort::kCredit},
    {"单选框低", TaobaoSort::kPriceAsc},
    {"单选框高", TaobaoSort::kPriceDesc},
}};

// Columns over which a right click offers the coupon menu "领券"; elsewhere "查优惠价".
bool IsCouponColumn(int column) {
  // Compares the grid's column index directly with Field values, so it relies on the grid laying
  // out its columns in Field order.
  return column == static_cast<int>(Field::kCoupon) ||
         column == static_cast<int>(Field::kPriceAfterCoupon) ||
         column == static_cast<int>(Field::kCouponUrl);
}

}  // namespace

TaobaoWindow::TaobaoWindow(WindowSet& windows)
    : SearchWindow(WindowId::kTaobao, windows,
                   [&windows](QWidget* parent) {
                     // The base constructor calls this while building 高级表格tb, so the grid exists
                     // before the body runs.
                     auto* grid = new ResultGrid(
                         GridSettings{.row_height = 24, .fixed_header_row = false}, parent);
                     grid->UseRecordColumnWidths();
                     grid->ShowRecords({});  // the header row before any search
                     grid->SetPictureLoader(windows.context().pictures);
                     return grid;
                   }),
      search_(this, windows.context().config, *windows.context().transfers, &TaobaoRequest,
              {.started = [this](RequestKind kind) { Started(kind); },
               .shown = [this](const SearchResult& result, int page) { Shown(result, page); },
               .refused = [this](const Text& refusal) { Refused(refusal); },
               .step_failed =
                   [this](const SearchResult& result, int page) {
                     // The cursor still holds the last page that answered, which is the page the
                     // grid still shows after a failed step.
                     ShowStepFailure(result, page, search_.state().cursor.page());
                   },
               .held = [this] { ShowHeld(); }},
              /*open_ended=*/true) {
  // Made here, not in the initializer list, because it needs grid(), and the grid exists only once
  // the base class is built. Its status callback writes 标签状态.
  rows_ = std::make_unique<RowActions>(
      this, context(), grid(),
      [this](const QString& text, bool failed) { ShowStatus(text, failed); });
  OnClicked("按钮上", [this] { search_.Previous(); });
  OnClicked("按钮下", [this] { search_.Next(); });
  // Hands over the raw text of 编辑框2; parsing it and checking the page number are left to the paged
  // search.
  OnClicked("按钮跳", [this] { search_.Jump(ToText(Unit<QLineEdit>("编辑框2")->text())); });
  OnRightPressed("高级表格tb", [this](int x, int y, int keys) { PopUpRowMenu(x, y, keys); });
  // Does nothing when the grid has no current record.
  connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
    if (auto current = grid()->CurrentRecord()) ShowPriceHistory(current->second);
  });
  OnMenuItem("查优惠价", "查询选择商品优惠券", [this] { rows_->LookUpSelected(); });
  OnMenuItem("查优惠价", "查询全部商品优惠券", [this] { rows_->LookUpAll(); });
  OnMenuItem("查优惠价", "点击查看商品", [this] { rows_->ViewProduct(); });
  OnMenuItem("领券", "领券购买", [this] { rows_->Buy(); });
}

ResultGrid* TaobaoWindow::grid() const {
  return Unit<ResultGrid>("高级表格tb");
}

void TaobaoWindow::OnSizeChanged() {
  FollowSize("高级表格tb", Follow::kGrow);
  FollowSize("标签状态", Follow::kBottom);
  FollowSize("外形框2", Follow::kRight);
}

TaobaoSort TaobaoWindow::CheckedSort() const {
  for (const auto& [name, sort] : kSortBoxes) {
    if (Unit<QRadioButton>(name)->isChecked()) return sort;
  }
  // Reached only when no box is checked; kSales matches 单选框销量, the box the table starts checked.
  return TaobaoSort::kSales;
}

void TaobaoWindow::Search() {
  if (auto keyword = KeywordOrRefuse()) search_.Search(std::move(*keyword), CheckedSort());
}

void TaobaoWindow::Started(RequestKind kind) {
  ShowBusy(kind);
  // A new search replaces the page: its look-ups are no longer wanted.
  if (kind == RequestKind::kSearch) rows_->CancelLookUps();
}

// Clears the busy state first, then fills the grid and hands the same records to the row actions.
void TaobaoWindow::Shown(const SearchResult& result, int page) {
  ShowIdle();
  grid()->ShowRecords(result.records);
  rows_->SetPage(result.records);
  ShowSearchStatus(result, page);
  const auto& shown = search_.state();
  // Keyword and sort come from the paging state of the search that answered, not from the band,
  // which the user may have edited since.
  RecordShown({"taobao", HistoryText(shown.keyword), std::string(TaobaoSortWord(shown.sort)), page},
              result.records);
  // Emitted last, so a screenshot waiting for it sees the grid, status and history write already
  // under way.
  emit searchShown();
}

void TaobaoWindow::Refused(const Text& refusal) {
  Message(QStringLiteral("提示"), ToQString(refusal));
}

// The coupon menu "领券" over the coupon columns (coupon, price after coupon, coupon address),
// the look-up menu "查优惠价" anywhere else. Neither changes the current row.
void TaobaoWindow::PopUpRowMenu(int x, int y, int /*keys*/) {
  ResultGrid* table = grid();
  // x and y are grid coordinates, but columnAt takes viewport coordinates. Outside any column it
  // returns -1, which gets the 查优惠价 menu.
  const QPoint in_view = table->viewport()->mapFrom(table, QPoint(x, y));
  const int column = table->columnAt(in_view.x());
  QMenu* menu = Menu(IsCouponColumn(column) ? "领券" : "查优惠价");
  menu->popup(table->mapToGlobal(QPoint(x, y)));
}

}  // namespace corvane
