/*
 * Runs both coupon windows on top of PagedGridWindow. The constructor finds the window's units and
 * wires up its clicks. Search checks the coupon site setting and then hands the keyword and
 * checked sort to search(). Paging clicks go through Page, which starts a new search instead when
 * the boxes have changed since the last one. ShowAnswer keeps the page's records, orders them by
 * the checked box on the first window, and fills the grid and page label. keyword_edited_ is
 * shared state, set both by the keyword box handler and by ShowAnswer.
 */
#include "ui/windows/coupon/coupon_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <string_view>
#include <utility>

#include "app/history_fields.h"
#include "sources/source_table.h"
#include "ui/framework/qt_text.h"
#include "ui/search/coupon_site_notice.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/coupon/coupon_units.h"

namespace corvane {
namespace {

// Only the second window reads these boxes, each paired with the listing sort it asks for.
constexpr std::array<std::pair<std::string_view, ListingSort>, 3> kListingBoxes{{
    {coupon_units::kListByTime, ListingSort::kTime},
    {coupon_units::kListByPrice, ListingSort::kPrice},
    {coupon_units::kListBySales, ListingSort::kSell},
}};

constexpr std::array<std::pair<std::string_view, RecordOrder>, 4> kLocalBoxes{{
    {coupon_units::kByOriginalPrice, RecordOrder::kOriginalPrice},
    {coupon_units::kByCoupon, RecordOrder::kCoupon},
    {coupon_units::kByPriceAfterCoupon, RecordOrder::kPriceAfterCoupon},
    {coupon_units::kBySales, RecordOrder::kSales},
}};

std::string_view GridName(WindowId id) {
  return id == WindowId::kCoupon1 ? coupon_units::kGrid1 : coupon_units::kGrid2;
}

// 高级表格1 has an ordinary header row 24 pixels high; 高级表格2 a fixed one, 20 pixels high.
GridSettings SettingsOf(WindowId id) {
  return id == WindowId::kCoupon1 ? GridSettings{.row_height = 24, .fixed_header_row = false}
                                  : GridSettings{.row_height = 20, .fixed_header_row = true};
}

std::string_view BuyItem(WindowId id) {
  return id == WindowId::kCoupon1 ? coupon_units::kBuy1 : coupon_units::kBuy2;
}

// Require and RequireMenu throw when a unit is missing. Each window fills only its own box vector,
// so the other one stays empty.
CouponUnits FindUnits(const UnitWindow& window, WindowId id) {
  CouponUnits units;
  units.jump_box = window.Require<QLineEdit>(coupon_units::kJumpBox);
  units.page_label = window.Require<QLabel>(coupon_units::kPageLabel);
  units.product_menu = window.RequireMenu(coupon_units::kProductMenu);
  if (id == WindowId::kCoupon1) {
    for (const auto& [name, order] : kLocalBoxes) {
      units.order_boxes.emplace_back(window.Require<QRadioButton>(name), order);
    }
  } else {
    for (const auto& [name, sort] : kListingBoxes) {
      units.sort_boxes.emplace_back(window.Require<QRadioButton>(name), sort);
    }
  }
  return units;
}

// The first window searches the keyword search, which has no sort key; the second the listing.
SourceId SearchedSource(WindowId id) {
  return id == WindowId::kCoupon1 ? SourceId::kKeyword : SourceId::kListing;
}

// The sort word of a request: none for the keyword search, which has no sort key.
std::string SortWord(CouponSort sort) {
  // An empty optional gives an empty word; kPrice, for example, gives ListingSortWord(kPrice).
  return sort ? std::string(ListingSortWord(*sort)) : std::string();
}

SearchPaging<CouponSort>::Source SourceOf(WindowId id) {
  // The returned source ignores the window and calls the searched row's request, with the sort
  // turned into its word.
  return [&row = SourceRowOf(SearchedSource(id))](const SourceConfig& config, const Text& keyword,
                                                  CouponSort sort, int page) {
    return row.request(config, keyword, SortWord(sort), page);
  };
}

}  // namespace

CouponWindow::CouponWindow(WindowId id, const WindowPlan& plan, WindowSet& windows)
    : PagedGridWindow(plan, windows, GridName(id), SettingsOf(id), SourceOf(id),
                      /*open_ended=*/false),
      id_(id),
      own_(FindUnits(*this, id)) {
  // Compares the box with the keyword held in the search state on every edit.
  OnContentChanged(band_units::kKeyword,
                   [this] { keyword_edited_ = Keyword() != search().state().keyword; });
  OnClicked(band_units::kPrevious, [this] { Page(Step::kPrevious); });
  OnClicked(band_units::kNext, [this] { Page(Step::kNext); });
  OnClicked(band_units::kJump, [this] { Page(Step::kJump); });
  // Only the first window's boxes act on click. ShowPage re-sorts the records already held, and no
  // request is sent.
  if (!lists()) {
    for (const auto& [name, order] : kLocalBoxes) OnClicked(name, [this] { ShowPage(); });
  }
  OnMenuItem(coupon_units::kProductMenu, BuyItem(id), [this] { rows().Buy(); });
}

CouponSort CouponWindow::CheckedSort() const {
  if (!lists()) return std::nullopt;
  for (const auto& [box, sort] : own_.sort_boxes) {
    if (box->isChecked()) return sort;
  }
  // kTime is returned when no box is checked, which is the same default ShownSearch uses.
  return ListingSort::kTime;
}

RecordOrder CouponWindow::CheckedOrder() const {
  for (const auto& [box, order] : own_.order_boxes) {
    if (box->isChecked()) return order;
  }
  // kSales is returned when no box is checked, and always on the second window, whose order_boxes
  // is empty.
  return RecordOrder::kSales;
}

void CouponWindow::Search() {
  // Without a coupon site address the status line says so, and nothing is searched.
  if (!CouponSiteOrTell(this, context(), QStringLiteral("无法搜索优惠券"))) {
    ShowStatus(QStringLiteral("没有设置优惠券网站的地址（设置项 hosts/coupon_root），无法搜索"),
               true);
    return;
  }
  // Nothing is sent when KeywordOrRefuse gives an empty optional.
  if (auto keyword = KeywordOrRefuse()) search().Search(std::move(*keyword), CheckedSort());
}

bool CouponWindow::SearchIsOutOfDate() const {
  const PagingState<CouponSort>& last = paging();
  // Only a search that has results can be out of date. For example, if the keyword is unchanged
  // but the checked box moved from 人气 to 价格, CheckedSort gives kPrice, which differs from the last
  // sort kTime, so the result is true.
  return last.cursor.has_results() && (keyword_edited_ || CheckedSort() != last.sort);
}

void CouponWindow::Page(Step step) {
  // While a request is under way the step waits for it, whatever the boxes say by now.
  if (busy()) {
    ShowHeld();
    return;
  }
  // Out of date: the click runs a new search in place of the step.
  if (SearchIsOutOfDate()) {
    Search();
    return;
  }
  switch (step) {
    case Step::kPrevious:
      search().Previous();
      break;
    case Step::kNext:
      search().Next();
      break;
    case Step::kJump:
      // The jump box text goes to Jump as it is typed; no check is made here.
      search().Jump(ToText(own_.jump_box->text()));
      break;
  }
}

void CouponWindow::ShowAnswer(const SearchResult& result) {
  // Recomputed against the search just answered, because the box may have been edited while the
  // request ran.
  keyword_edited_ = Keyword() != paging().keyword;
  page_ = result.records;
  // An empty page disables the local boxes, and a page with records enables them.
  if (!lists()) EnableLocalSort(!page_.empty());
  ShowPage();
  own_.page_label->setText(PageWords(paging().cursor));
}

void CouponWindow::ShowPage() {
  // Copies the page so page_ keeps the site's order, and every re-sort starts from that order.
  shown_ = page_;
  if (!lists()) OrderRecords(shown_, CheckedOrder());
  ShowRecords(shown_);
}

void CouponWindow::EnableLocalSort(bool enabled) {
  for (const auto& [box, order] : own_.order_boxes) box->setEnabled(enabled);
}

// Every row gets the same menu, wherever the press lands.
QMenu* CouponWindow::RowMenuAt(QPoint /*at*/) {
  return own_.product_menu;
}

HistorySearch CouponWindow::ShownSearch(int page) const {
  // The first window records an empty sort, which gives no sort word; the second uses the last
  // sort, or kTime when it has none.
  const CouponSort sort = lists() ? paging().sort.value_or(ListingSort::kTime) : CouponSort();
  return {std::string(SourceWord(SearchedSource(id_))), paging().keyword, SortWord(sort), page};
}

}  // namespace corvane
