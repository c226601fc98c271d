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
            return SourceRowOf(SourceId::kKeyword).request(config, keyword, {}, page);
          },
          /*open_ended=*/false) {
  cards_ = new PickCards(own_.area, RowOf(own_.product_card), RowOf(own_.search_card),
                         context().pictures,
                         [this](const Text& address) { OpenLink(this, context(), address); });
  cards_->OnDoubleClicked([this](const ProductRecord& record) { ShowPriceHistory(record); });
  OnClicked(band_units::kPrevious, [this] { Page(Step::kPrevious); });
  OnClicked(band_units::kNext, [this] { Page(Step::kNext); });
}

int PicksWindow::CountOrTell() {
  const PagingAnswer count = CheckDisplayCount(ToText(own_.count_box->text()));
  if (!count.accepted()) {
    OnStepRefused(count.refusal);
    return 0;
  }
  return count.value;
}

void PicksWindow::Search() {
  const int count = CountOrTell();
  if (count == 0) return;
  if (!CouponSiteOrTell(this, context(), QStringLiteral("无法搜索优惠券"))) return;
  auto keyword = KeywordOrRefuse();
  if (!keyword) return;
  asked_count_ = count;
  search_.Search(std::move(*keyword), {});
}

void PicksWindow::Page(Step step) {
  const int count = CountOrTell();
  if (count == 0) return;
  asked_count_ = count;
  if (step == Step::kPrevious) {
    search_.Previous();
  } else {
    search_.Next();
  }
}

void PicksWindow::OnRequestStarted(RequestKind kind) {
  count_ = asked_count_;
  ShowBusy(kind);
}

void PicksWindow::OnAnswered(const SearchResult& result, int page) {
  ShowIdle();
  shown_count_ = count_;
  const std::size_t shown = std::min(result.records.size(), static_cast<std::size_t>(count_));
  cards_->Show(std::vector<ProductRecord>(result.records.begin(),
                                          result.records.begin() + static_cast<long>(shown)));
  // The count line, then where the user is among the pages (this window has no page label).
  // A page that is no result page found nothing to count.
  own_.count_line->setText(AnsweredWithOtherPage(result)
                               ? QString()
                               : ToQString(CountLine(result.records.size())) +
                                     PageWords(search_.state().cursor) + CutPageWords(result));
  const QString failure = SearchFailureWords(result);
  if (!failure.isEmpty() &&
      !TellAskedFor(this, context(), QStringLiteral("查询失败"), result.answer)) {
    Message(QStringLiteral("查询失败"), failure);
  }
  // Only the cards shown are recorded: they are what the user saw.
  RecordShown({std::string(SourceWord(SourceId::kKeyword)), search_.state().keyword, "", page},
              std::vector<ProductRecord>(result.records.begin(),
                                         result.records.begin() + static_cast<long>(shown)));
  emit searchShown();
}

// The cards shown stay; the count label keeps its place among the pages.
void PicksWindow::OnStepFailed(const SearchResult& result, int page, int /*shown_page*/) {
  ShowIdle();
  count_ = shown_count_;
  if (TellAskedFor(this, context(), QStringLiteral("查询失败"), result.answer)) return;
  Message(QStringLiteral("查询失败"),
          QStringLiteral("翻到第 %1 页失败：%2").arg(page).arg(SearchFailureWords(result)));
}

void PicksWindow::TellRefusedSearch(const QString& words) {
  Message(QStringLiteral("提示"), words);
}

void PicksWindow::TellHistoryProblem(const QString& words) {
  Message(QStringLiteral("价格记录"), words);
}

void PicksWindow::OnAboutToBeDestroyed() {
  cards_->Clear();
}

}  // namespace corvane
