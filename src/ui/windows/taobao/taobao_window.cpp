/*
 * The Taobao search window. At construction it finds its jump box, two row menus and six sort
 * boxes, and wires the paging buttons and menu items to the search and row handlers of
 * PagedGridWindow. It supplies the Taobao-specific pieces the base calls: the request for a page,
 * the chosen sort, which menu opens where, how a step past the end is shown, and how the shown
 * search is recorded in history.
 */
#include "ui/windows/taobao/taobao_window.h"

#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <optional>
#include <utility>

#include "app/history_fields.h"
#include "sources/source_table.h"
#include "ui/framework/qt_text.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/taobao/taobao_units.h"

namespace corvane {
namespace {

// The order here is kept in own_.sort_boxes, and CheckedSort returns the first checked box in that
// order.
constexpr std::array<std::pair<std::string_view, TaobaoSort>, 6> kSortBoxes{{
    {taobao_units::kSortDefault, TaobaoSort::kDefault},
    {taobao_units::kSortPopularity, TaobaoSort::kPopularity},
    {taobao_units::kSortSales, TaobaoSort::kSales},
    {taobao_units::kSortCredit, TaobaoSort::kCredit},
    {taobao_units::kSortPriceAsc, TaobaoSort::kPriceAsc},
    {taobao_units::kSortPriceDesc, TaobaoSort::kPriceDesc},
}};

TaobaoUnits FindUnits(const UnitWindow& window) {
  TaobaoUnits units;
  units.jump_box = window.Require<QLineEdit>(taobao_units::kJumpBox);
  units.price_menu = window.RequireMenu(taobao_units::kPriceMenu);
  units.coupon_menu = window.RequireMenu(taobao_units::kCouponMenu);
  for (const auto& [name, sort] : kSortBoxes) {
    units.sort_boxes.emplace_back(window.Require<QRadioButton>(name), sort);
  }
  return units;
}

// The product search's page in the order of a sort box.
SourceRequest<SearchResult> TaobaoPage(const SourceConfig& config, const Text& keyword,
                                       TaobaoSort sort, int page) {
  // The sort reaches the source table's Taobao request as its word, and the page number is passed
  // through unchanged.
  return SourceRowOf(SourceId::kTaobao).request(config, keyword, TaobaoSortWord(sort), page);
}

// An empty optional never equals a Field, so a point outside any column gets the price menu.
bool IsCouponField(std::optional<Field> field) {
  return field == Field::kCoupon || field == Field::kPriceAfterCoupon || field == Field::kCouponUrl;
}

}  // namespace

TaobaoWindow::TaobaoWindow(const WindowPlan& plan, WindowSet& windows)
    : PagedGridWindow(plan, windows, taobao_units::kGrid,
                      GridSettings{.row_height = 24, .fixed_header_row = false}, &TaobaoPage,
                      /*open_ended=*/true),
      own_(FindUnits(*this)) {
  using namespace taobao_units;
  OnClicked(band_units::kPrevious, [this] { search().Previous(); });
  OnClicked(band_units::kNext, [this] { search().Next(); });
  // The jump box text is passed as typed; search() decides whether it is a usable page.
  OnClicked(band_units::kJump, [this] { search().Jump(ToText(own_.jump_box->text())); });
  OnMenuItem(kPriceMenu, kLookUpSelected, [this] { rows().LookUpSelected(); });
  OnMenuItem(kPriceMenu, kLookUpAll, [this] { rows().LookUpAll(); });
  OnMenuItem(kPriceMenu, kViewProduct, [this] { rows().ViewProduct(); });
  OnMenuItem(kCouponMenu, kBuy, [this] { rows().Buy(); });
}

TaobaoSort TaobaoWindow::CheckedSort() const {
  for (const auto& [box, sort] : own_.sort_boxes) {
    if (box->isChecked()) return sort;
  }
  // With no box checked, the search falls back to the sales order.
  return TaobaoSort::kSales;
}

void TaobaoWindow::Search() {
  // When KeywordOrRefuse gives no keyword, nothing is searched.
  if (auto keyword = KeywordOrRefuse()) search().Search(std::move(*keyword), CheckedSort());
}

void TaobaoWindow::ShowAnswer(const SearchResult& result) {
  ShowRecords(result.records);
}

QMenu* TaobaoWindow::RowMenuAt(QPoint at) {
  return IsCouponField(grid()->FieldAt(at)) ? own_.coupon_menu : own_.price_menu;
}

void TaobaoWindow::OnStepPastEnd(int page, int shown_page) {
  ShowIdle();
  // The idle state is restored first, so the past-end words are not overwritten by a busy display.
  ShowStatus(PastEndWords(page, shown_page), true);
}

HistorySearch TaobaoWindow::ShownSearch(int page) const {
  // The record takes the keyword and sort from paging(), the search in effect, not from the boxes
  // as they are now.
  return {std::string(SourceWord(SourceId::kTaobao)), paging().keyword,
          std::string(TaobaoSortWord(paging().sort)), page};
}

}  // namespace corvane
