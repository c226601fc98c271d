/*
 * Builds and drives the two coupon search windows, choosing per window id the grid's name and
 * settings, the caption of the row menu's buy item, and the request source. The constructor gives
 * the base window a factory for the grid, creates the paged search `search_` with callbacks into
 * this window, and wires the keyword box, the paging buttons, the local sort boxes, the row menu
 * and double clicks. A search runs from Search or Page into `search_`, which answers through
 * Started, Shown, Refused and the failure and held callbacks. Shown keeps the fetched page in
 * `page_`, and ShowPage copies it into `shown_`, sorted locally when lists() is false, for both
 * the grid and `rows_`.
 */
#include "ui/coupon_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <array>
#include <string_view>
#include <utility>

#include "app/history_fields.h"
#include "results/result_grid.h"
#include "sources/coupon_keyword_search.h"
#include "ui/coupon_site_notice.h"
#include "ui/qt_text.h"

namespace corvane {
namespace {

// Radio boxes that choose the listing's sort, paired with the sort each one sends; CheckedSort
// scans them in this order and the first checked box wins.
constexpr std::array<std::pair<std::string_view, ListingSort>, 3> kListingBoxes{{
    {"单选框人气", ListingSort::kTime},
    {"单选框价格", ListingSort::kPrice},
    {"单选框销量", ListingSort::kSell},
}};

// Radio boxes that reorder the page already fetched, without a new request; they are wired and
// read only when lists() is false.
constexpr std::array<std::pair<std::string_view, RecordOrder>, 4> kLocalBoxes{{
    {"单选框原价", RecordOrder::kOriginalPrice},
    {"单选框优惠券", RecordOrder::kCoupon},
    {"单选框券后价", RecordOrder::kPriceAfterCoupon},
    {"单选框销量", RecordOrder::kSales},
}};

// Any id other than kCoupon1 gets the second grid's name.
std::string_view GridName(WindowId id) {
  return id == WindowId::kCoupon1 ? "高级表格1" : "高级表格2";
}

// 高级表格1 has an ordinary header row 24 pixels high; 高级表格2 a fixed one, 20 pixels high.
GridSettings SettingsOf(WindowId id) {
  return id == WindowId::kCoupon1 ? GridSettings{.row_height = 24, .fixed_header_row = false}
                                  : GridSettings{.row_height = 20, .fixed_header_row = true};
}

// The caption of the row menu's buy item, which differs between the two windows by one character.
std::string_view BuyItem(WindowId id) {
  return id == WindowId::kCoupon1 ? "立即领卷购买" : "立即领券购买";
}

// The first window searches the keyword search, which has no sort key; the second the listing.
PagedSearch<CouponSort>::Source SourceOf(WindowId id) {
  if (id == WindowId::kCoupon1) {
    // The keyword request takes no sort, so the sort argument is dropped.
    return [](const SourceConfig& config, const Text& keyword, CouponSort, int page) {
      return KeywordRequest(config, keyword, page);
    };
  }
  return [](const SourceConfig& config, const Text& keyword, CouponSort sort, int page) {
    // With no sort given, the listing falls back to kTime, the same default CheckedSort uses when
    // no box is checked.
    return ListingRequest(config, keyword, sort.value_or(ListingSort::kTime), page);
  };
}

}  // namespace

// The base class builds the grid through the factory before the members are made, so `search_`'s
// callbacks and `rows_` can reach grid() from their first call.
CouponWindow::CouponWindow(WindowId id, WindowSet& windows)
    : SearchWindow(id, windows,
                   [id, &windows](QWidget* parent) {
                     auto* grid = new ResultGrid(SettingsOf(id), parent);
                     grid->UseRecordColumnWidths();
                     grid->ShowRecords({});  // the header row before any search
                     grid->SetPictureLoader(windows.context().pictures);
                     return grid;
                   }),
      id_(id),
      search_(this, windows.context().config, *windows.context().transfers, SourceOf(id),
              {.started = [this](RequestKind kind) { Started(kind); },
               .shown = [this](const SearchResult& result, int page) { Shown(result, page); },
               .refused = [this](const Text& refusal) { Refused(refusal); },
               .step_failed =
                   [this](const SearchResult& result, int page) {
                     // The step_failed callback reads `search_` when the failure arrives, so it
                     // passes the page the cursor still stands on beside the page that was asked
                     // for.
                     ShowStepFailure(result, page, search_.state().cursor.page());
                   },
               .held = [this] { ShowHeld(); }},
              /*open_ended=*/false) {
  // Built in the body, after `search_`, so that it gets the grid the base class already made; its
  // status texts go to this window's status line.
  rows_ = std::make_unique<RowActions>(
      this, context(), grid(),
      [this](const QString& text, bool failed) { ShowStatus(text, failed); });
  // Marks the keyword as edited only while the box differs from the keyword of the last search, so
  // typing the old keyword back clears the mark.
  OnContentChanged("编辑框关键字",
                   [this] { keyword_edited_ = Keyword() != search_.state().keyword; });
  OnClicked("按钮上", [this] { Page(Step::kPrevious); });
  OnClicked("按钮下", [this] { Page(Step::kNext); });
  OnClicked("按钮跳", [this] { Page(Step::kJump); });
  // Clicking a local sort box only redraws the current page in the new order; no request is sent.
  if (!lists()) {
    for (const auto& [name, order] : kLocalBoxes) OnClicked(name, [this] { ShowPage(); });
  }
  // A right press anywhere on the grid pops up the row menu at the press point.
  OnRightPressed(GridName(id), [this](int x, int y, int /*keys*/) { PopUpRowMenu(x, y); });
  OnMenuItem("商品查询", BuyItem(id), [this] { rows_->Buy(); });
  // Does nothing when no row is current.
  connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
    if (auto current = grid()->CurrentRecord()) ShowPriceHistory(current->second);
  });
}

// Looks the grid up by its unit name on each call.
ResultGrid* CouponWindow::grid() const {
  return Unit<ResultGrid>(GridName(id_));
}

// On resize, the grid grows with the window, the status label keeps to the bottom edge, and the
// shape box keeps to the right edge.
void CouponWindow::OnSizeChanged() {
  FollowSize(GridName(id_), Follow::kGrow);
  FollowSize("标签状态", Follow::kBottom);
  FollowSize("外形框2", Follow::kRight);
}

// Returns nullopt while lists() is false, because the keyword search takes no sort; otherwise it
// returns the first checked listing box's sort, or kTime when none is checked.
CouponSort CouponWindow::CheckedSort() const {
  if (!lists()) return std::nullopt;
  for (const auto& [name, sort] : kListingBoxes) {
    if (Unit<QRadioButton>(name)->isChecked()) return sort;
  }
  return ListingSort::kTime;
}

// Returns kSales when none of the local boxes is checked.
RecordOrder CouponWindow::CheckedOrder() const {
  for (const auto& [name, order] : kLocalBoxes) {
    if (Unit<QRadioButton>(name)->isChecked()) return order;
  }
  return RecordOrder::kSales;
}

// Without a coupon site set, the search stops here and the status line says why. Otherwise
// KeywordOrRefuse either gives a keyword or handles the refusal itself, and the search starts with
// the sort now checked.
void CouponWindow::Search() {
  if (!CouponSiteOrTell(this, context(), QStringLiteral("无法搜索优惠券"))) {
    ShowStatus(QStringLiteral("没有设置优惠券网站的地址（设置项 hosts/coupon_root），无法搜索"),
               true);
    return;
  }
  if (auto keyword = KeywordOrRefuse()) search_.Search(std::move(*keyword), CheckedSort());
}

// This only applies once there are results. After that, an edited keyword or a changed sort box
// makes paging start a new search. For example, if the last search ran with kPrice and kSell is
// now checked, pressing Next searches again instead of stepping.
bool CouponWindow::SearchIsOutOfDate() const {
  const PagingState<CouponSort>& last = search_.state();
  return last.cursor.has_results() && (keyword_edited_ || CheckedSort() != last.sort);
}

void CouponWindow::Page(Step step) {
  // While a request is under way the step waits for it, whatever the boxes say by now.
  if (search_.busy()) {
    ShowHeld();
    return;
  }
  if (SearchIsOutOfDate()) {
    Search();
    return;
  }
  switch (step) {
    case Step::kPrevious:
      search_.Previous();
      break;
    case Step::kNext:
      search_.Next();
      break;
    case Step::kJump:
      // The jump box's text goes to Jump unparsed.
      search_.Jump(ToText(Unit<QLineEdit>("编辑框跳")->text()));
      break;
  }
}

void CouponWindow::Started(RequestKind kind) {
  ShowBusy(kind);
  // A new search replaces the page: its look-ups are no longer wanted.
  if (kind == RequestKind::kSearch) rows_->CancelLookUps();
}

void CouponWindow::Shown(const SearchResult& result, int page) {
  ShowIdle();
  // Recomputed here because the user may have typed while the request ran.
  keyword_edited_ = Keyword() != search_.state().keyword;
  // `page_` keeps the page in the order it arrived, so each local reorder starts again from that
  // order.
  page_ = result.records;
  // The local sort boxes are disabled while the page is empty.
  if (!lists()) EnableLocalSort(!page_.empty());
  ShowPage();
  ShowSearchStatus(result, page);
  Unit<QLabel>("标签页")->setText(PageWords(search_.state().cursor));
  const auto& shown = search_.state();
  // The history entry holds the source kind, the keyword, the sort word (empty for the keyword
  // search) and the page number, together with the records.
  RecordShown(
      {lists() ? "listing" : "keyword", HistoryText(shown.keyword),
       lists() ? std::string(ListingSortWord(shown.sort.value_or(ListingSort::kTime))) : "", page},
      result.records);
  emit searchShown();
}

void CouponWindow::Refused(const Text& refusal) {
  Message(QStringLiteral("提示"), ToQString(refusal));
}

void CouponWindow::ShowPage() {
  // Copies rather than sorting `page_` in place, which keeps the arrival order for the next
  // reorder.
  shown_ = page_;
  if (!lists()) OrderRecords(shown_, CheckedOrder());
  grid()->ShowRecords(shown_);
  // `rows_` gets the same ordered copy that the grid shows.
  rows_->SetPage(shown_);
}

void CouponWindow::EnableLocalSort(bool enabled) {
  for (const auto& [name, order] : kLocalBoxes) Unit<QRadioButton>(name)->setEnabled(enabled);
}

void CouponWindow::PopUpRowMenu(int x, int y) {
  // Maps the press point from grid coordinates to screen coordinates for the popup.
  Menu("商品查询")->popup(grid()->mapToGlobal(QPoint(x, y)));
}

}  // namespace corvane
