/*
 * Holds the behaviour every search window shares on top of UnitWindow. The constructor finds the
 * band units by name, wires each navigation button from the WindowSet entries, and sends both the
 * search button and Enter in the keyword box to Search. SearchPaging calls the On… handlers and
 * sets site_, which FailureWords appends to failure text. The status label is optional, and
 * ShowStatus does nothing without it. FollowSize places a unit from its stored geometry, shifted
 * by how far the window has grown from its stored client size.
 */
#include "ui/search/search_window.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "sources/status_texts.h"
#include "ui/framework/qt_text.h"
#include "ui/search/asked_for_notice.h"
#include "ui/search/failure_words.h"
#include "ui/search/search_band_units.h"

namespace corvane {

SearchWindow::SearchWindow(const WindowPlan& plan, WindowSet& windows, StatusLine status_line,
                           const GridFactory& make_grid)
    : UnitWindow(plan, make_grid),
      windows_(windows),
      band_{.frame = Require<QWidget>(band_units::kBandFrame),
            .keyword = Require<QLineEdit>(band_units::kKeyword),
            .strip = Require<QWidget>(band_units::kStripFrame),
            .status = status_line == StatusLine::kPresent ? Require<QLabel>(band_units::kStatus)
                                                          : nullptr} {
  // Each navigation button opens (or brings forward) the window it names; the window it was
  // clicked on stays open.
  for (const WindowEntry& target : windows_.entries()) {
    // Entries without a strip button get no handler.
    if (target.strip_button.empty()) continue;
    // The id is copied so the lambda does not refer to the loop variable.
    const WindowId to = target.id;
    OnClicked(target.strip_button, [this, to] { windows_.Open(to); });
  }
  OnClicked(band_units::kSearch, [this] { Search(); });
  // Enter in the keyword box searches, as the search button does.
  connect(band_.keyword, &QLineEdit::returnPressed, this, [this] { Search(); });
  band_.keyword->setFocus();
}

Text SearchWindow::Keyword() const {
  return ToText(band_.keyword->text());
}

std::optional<Text> SearchWindow::KeywordOrRefuse() {
  // ToTextExactly gives nothing when the text cannot be converted without loss; Keyword converts
  // without this check.
  std::optional<Text> keyword = ToTextExactly(band_.keyword->text());
  if (!keyword) {
    TellRefusedSearch(QStringLiteral("关键字里有无法搜索的字符（如表情符号），请删去后再搜索"));
  }
  return keyword;
}

QString SearchWindow::FailureWords(const SearchResult& result) const {
  QString words = SearchFailureWords(result);
  // A failure concerns the site the request went to: say which, as the settings name it.
  if (!words.isEmpty() && !site_.isEmpty() && result.error != FetchError::kAddressTooLong) {
    words += QStringLiteral("（网站：%1）").arg(site_);
  }
  return words;
}

void SearchWindow::TellRefusedSearch(const QString& words) {
  ShowStatus(words, true);
}

void SearchWindow::Message(const QString& title, const QString& body) {
  windows_.context().show_message(this, title, body);
}

void SearchWindow::ShowBusy(RequestKind kind) {
  setWindowTitle(ToQString(BusyTitle(Text(plan().title), kind == RequestKind::kSearch)));
  setCursor(Qt::BusyCursor);
}

void SearchWindow::ShowIdle() {
  setWindowTitle(ToQString(plan().title));
  unsetCursor();
}

void SearchWindow::ShowStatus(const QString& text, bool failed) {
  QLabel* label = band_.status;
  if (label == nullptr) return;
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, failed ? QColor(255, 0, 0) : QColor(0, 0, 255));
  label->setPalette(palette);
  label->setText(text);
}

void SearchWindow::ShowSearchStatus(const SearchResult& result, int page) {
  // A page that is no result page found nothing to count: no count line for it.
  QString status = AnsweredWithOtherPage(result)
                       ? QString()
                       : ToQString(CountLine(result.records.size())) + QStringLiteral("  ");
  const QString failure = FailureWords(result);
  if (failure.isEmpty()) {
    status += QStringLiteral("第 %1 页").arg(page);
  } else {
    status += QStringLiteral("查询失败：") + failure;
  }
  ShowStatus(status + CutPageWords(result), !failure.isEmpty());
  // Called on every answer, successful or not, so a site asking for a login is always told.
  TellAskedFor(this, context(), QStringLiteral("查询失败"), result.answer);
}

QString SearchWindow::CutPageWords(const SearchResult& result) {
  if (!result.truncated) return {};
  return QStringLiteral("（本页商品过多，只显示前 %1 件）").arg(kMaxRecordsPerPage);
}

void SearchWindow::ShowStepFailure(const SearchResult& result, int page, int shown_page) {
  ShowIdle();
  ShowStatus(QStringLiteral("翻到第 %1 页失败：%2（仍显示第 %3 页）")
                 .arg(page)
                 .arg(FailureWords(result))
                 .arg(shown_page),
             true);
  TellAskedFor(this, context(), QStringLiteral("翻页失败"), result.answer);
}

void SearchWindow::OnStepFailed(const SearchResult& result, int page, int shown_page) {
  ShowStepFailure(result, page, shown_page);
}

void SearchWindow::OnStepRefused(const Text& refusal) {
  Message(QStringLiteral("提示"), ToQString(refusal));
}

// Both numbers are ignored; the user sees the generic paging error in a box.
void SearchWindow::OnStepPastEnd(int /*page*/, int /*shown_page*/) {
  ShowIdle();
  OnStepRefused(StatusText(StatusTextId::kPagingError));
}

QString SearchWindow::PastEndWords(int page, int shown_page) {
  return QStringLiteral(
             "翻页错误：没有第 %1 页，后面没有更多商品了（仍显示第 %2 页，可以继续翻页）")
      .arg(page)
      .arg(shown_page);
}

void SearchWindow::ShowHeld() {
  ShowStatus(QStringLiteral("正在查询，请等这一页出来后再翻页"), false);
}

QString SearchWindow::PageWords(const PageCursor& cursor) {
  if (!cursor.has_results()) return {};
  return QStringLiteral("第 %1 / %2 页").arg(cursor.page()).arg(cursor.last_page());
}

void SearchWindow::FollowSize(QWidget* unit, Follow follow, int taken) {
  if (unit == nullptr) return;
  // Example: stored client 1000 x 600 and window now 1200 x 700 give grown 200 x 100; a kGrow unit
  // stored at 800 x 400 becomes 1000 x (500 + taken).
  const QSize grown = size() - StoredClientSize();
  QRect place = StoredGeometry(unit);
  switch (follow) {
    case Follow::kGrow:
      // Sizes never fall below 200 wide or 100 high, however far the window shrinks.
      place.setWidth(std::max(200, place.width() + grown.width()));
      place.setHeight(std::max(100, place.height() + grown.height() + taken));
      break;
    case Follow::kRight:
      // kRight moves the unit by the width growth only, keeping its size.
      place.moveLeft(std::max(200, place.left() + grown.width()));
      break;
    case Follow::kBottom:
      place.moveTop(std::max(100, place.top() + grown.height() + taken));
      place.setWidth(std::max(200, place.width() + grown.width()));
      break;
  }
  unit->setGeometry(place);
}

}  // namespace corvane
