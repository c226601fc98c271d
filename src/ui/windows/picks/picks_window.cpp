/*
 * Runs keyword searches through search_ and shows each answered page as cards, a slice at a time.
 * Search, Page and ApplyCount all read the count box through CountOrTell first. Page moves within
 * the page held in page_ while there is more of it, and only asks search_ for the site's next or
 * previous page at its ends. The answer comes back in OnAnswered, which picks first_shown_ and
 * calls ShowSlice; ShowSlice also fills the count line and records the shown products. A click
 * sets asked_count_, which OnRequestStarted copies to count_, and ShowSlice sets shown_count_; a
 * failed step sets count_ back to shown_count_.
 */
#include "ui/windows/picks/picks_window.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/history_fields.h"
#include "sources/source_table.h"
#include "ui/framework/link_opener.h"
#include "ui/framework/qt_text.h"
#include "ui/search/asked_for_notice.h"
#include "ui/search/coupon_site_notice.h"
#include "ui/search/failure_words.h"
#include "ui/search/search_band_units.h"
#include "ui/windows/picks/pick_cards.h"
#include "ui/windows/picks/picks_units.h"

namespace corvane {

// Require throws when the table lacks one of these units, so a window that is built has all five.
PicksWindow::PicksWindow(const WindowPlan& plan, WindowSet& windows)
    : SearchWindow(plan, windows, StatusLine::kAbsent),
      own_{.count_box = Require<QLineEdit>(picks_units::kCountBox),
           .count_line = Require<QLabel>(picks_units::kCountLine),
           .area = Require<QWidget>(picks_units::kPicksArea),
           .product_card = Require<QLabel>(picks_units::kProductCard),
           .search_card = Require<QLabel>(picks_units::kSearchCard)},
      search_(
          *this, windows.context().config, *windows.context().transfers,
          [](const SourceConfig& config, const Text& keyword, NoSort, int page) {
            // Every request is a keyword-source request for the given page; the sort argument is
            // ignored.
            return SourceRowOf(SourceId::kKeyword).request(config, keyword, {}, page);
          },
          /*open_ended=*/false) {
  // The cards are laid out in the picks area from the two template labels, and a card's link opens
  // through OpenLink.
  cards_ = new PickCards(own_.area, RowOf(own_.product_card), RowOf(own_.search_card),
                         context().pictures,
                         [this](const Text& address) { OpenLink(this, context(), address); });
  cards_->OnDoubleClicked([this](const ProductRecord& record) { ShowPriceHistory(record); });
  OnClicked(band_units::kPrevious, [this] { Page(Step::kPrevious); });
  OnClicked(band_units::kNext, [this] { Page(Step::kNext); });
  // Enter re-slices the page held now and makes no request.
  connect(own_.count_box, &QLineEdit::returnPressed, this, [this] { ApplyCount(); });
}

// Callers take 0 as "stop": the user has already been told why the number was refused.
int PicksWindow::CountOrTell() {
  const PagingAnswer count = CheckDisplayCount(ToText(own_.count_box->text()));
  if (!count.accepted()) {
    OnStepRefused(count.refusal);
    return 0;
  }
  return count.value;
}

// State is changed only after the count, the coupon site and the keyword have all passed, so a
// refused search leaves the last slice's settings as they were.
void PicksWindow::Search() {
  const int count = CountOrTell();
  if (count == 0) return;
  if (!CouponSiteOrTell(this, context(), QStringLiteral("无法搜索优惠券"))) return;
  auto keyword = KeywordOrRefuse();
  if (!keyword) return;
  asked_count_ = count;
  from_previous_ = false;
  search_.Search(std::move(*keyword), {});
}

// Example: 100 records with 75 shown from 0: next gives 75 + 75 = 150, which is not below 100, so
// the site's next page is asked for; from first_shown_ 75, next shows 75–99. From first_shown_ 75
// with a count of 100, previous subtracts min(75, 100) = 75, which keeps the size_t from wrapping
// below 0.
void PicksWindow::Page(Step step) {
  const int count = CountOrTell();
  if (count == 0) return;
  asked_count_ = count;
  const std::size_t total = page_.records.size();
  // The rest of the page shown comes before the site's next or previous page.
  if (!search_.busy() && cards_->count() > 0) {
    if (step == Step::kNext && first_shown_ + static_cast<std::size_t>(shown_count_) < total) {
      first_shown_ += static_cast<std::size_t>(shown_count_);
      ShowSlice(count);
      return;
    }
    if (step == Step::kPrevious && first_shown_ > 0) {
      first_shown_ -= std::min(first_shown_, static_cast<std::size_t>(count));
      ShowSlice(count);
      return;
    }
  }
  // Tells OnAnswered to open the answered page at its last slice rather than its first.
  from_previous_ = step == Step::kPrevious;
  if (step == Step::kPrevious) {
    search_.Previous();
  } else {
    search_.Next();
  }
}

void PicksWindow::ApplyCount() {
  const int count = CountOrTell();
  if (count == 0) return;
  asked_count_ = count;
  // While a request is under way, or with no cards shown, only asked_count_ changes, and the next
  // request uses it.
  if (!search_.busy() && cards_->count() > 0) ShowSlice(count);
}

void PicksWindow::OnRequestStarted(RequestKind kind) {
  // The count is fixed when the request starts, so editing the box while it runs does not change
  // how the answer is sliced.
  count_ = asked_count_;
  ShowBusy(kind);
}

void PicksWindow::OnAnswered(const SearchResult& result, int page) {
  ShowIdle();
  page_ = result;
  shown_page_ = page;
  const std::size_t total = result.records.size();
  const auto step = static_cast<std::size_t>(count_);
  // A step back from a page's first card shows the end of the page before.
  first_shown_ = from_previous_ && total > 0 ? (total - 1) / step * step : 0;
  // Reset so that the next answer, whatever asked for it, starts at its first card.
  from_previous_ = false;
  ShowSlice(count_);
  const QString failure = FailureWords(result);
  // The box is shown only when there are failure words and TellAskedFor did not handle the answer.
  if (!failure.isEmpty() &&
      !TellAskedFor(this, context(), QStringLiteral("查询失败"), result.answer)) {
    Message(QStringLiteral("查询失败"), failure);
  }
  // Emitted after every answer, empty or failed ones included.
  emit searchShown();
}

void PicksWindow::ShowSlice(int count) {
  shown_count_ = count;
  count_ = count;
  const std::vector<ProductRecord>& records = page_.records;
  // Both ends are clamped, so a first_shown_ past the records gives an empty slice instead of
  // reading past the end.
  const std::size_t first = std::min(first_shown_, records.size());
  const std::size_t end = std::min(records.size(), first + static_cast<std::size_t>(count));
  const std::vector<ProductRecord> shown(records.begin() + static_cast<long>(first),
                                         records.begin() + static_cast<long>(end));
  cards_->Show(shown);
  // The count line, which of the page's products are shown when not all are, then where the
  // user is among the pages (this window has no page label). A page that is no result page
  // found nothing to count.
  QString part;
  // Example: 100 records, first 75 and count 75 give end 100, which shows "76-100"; when the whole
  // page is shown, the part stays empty.
  if (end - first < records.size()) {
    part = QStringLiteral("（显示第 %1-%2 件）").arg(first + 1).arg(end);
  }
  own_.count_line->setText(AnsweredWithOtherPage(page_)
                               ? QString()
                               : ToQString(CountLine(records.size())) + part +
                                     PageWords(search_.state().cursor) + CutPageWords(page_));
  // Only the cards shown are recorded: they are what the user saw.
  RecordShown(
      {std::string(SourceWord(SourceId::kKeyword)), search_.state().keyword, "", shown_page_},
      shown);
}

// The cards shown stay; the count label keeps its place among the pages.
void PicksWindow::OnStepFailed(const SearchResult& result, int page, int /*shown_page*/) {
  ShowIdle();
  // The count goes back to the one that matches the cards that stay on screen.
  count_ = shown_count_;
  if (TellAskedFor(this, context(), QStringLiteral("查询失败"), result.answer)) return;
  Message(QStringLiteral("查询失败"),
          QStringLiteral("翻到第 %1 页失败：%2").arg(page).arg(FailureWords(result)));
}

void PicksWindow::TellRefusedSearch(const QString& words) {
  Message(QStringLiteral("提示"), words);
}

void PicksWindow::TellHistoryProblem(const QString& words) {
  Message(QStringLiteral("价格记录"), words);
}

void PicksWindow::OnAboutToBeDestroyed() {
  // The cards are cleared before the window is torn down.
  cards_->Clear();
}

}  // namespace corvane
