// What the four search windows share: the navigation strip, the keyword band, and units that
// follow the window's size.
#pragma once

#include <optional>
#include <string_view>

#include "app/history_store.h"
#include "sources/paging.h"
#include "sources/search_result.h"
#include "text/text.h"
#include "ui/framework/unit_window.h"
#include "ui/framework/window_set.h"
#include "ui/search/search_job.h"

class QLabel;
class QLineEdit;

namespace corvane {

// Whether a search window has the status line 标签状态 under its grid.
enum class StatusLine { kAbsent, kPresent };

// The units of the keyword band and the navigation strip that the search windows' code uses,
// found when the window is made.
struct BandUnits {
  QWidget* frame = nullptr;  // 外形框1, the keyword band
  QLineEdit* keyword = nullptr;
  QWidget* strip = nullptr;  // 外形框2, the navigation strip
  // Null on a window made with StatusLine::kAbsent (the Picks window, whose count line stands in
  // for it); not looked up there.
  QLabel* status = nullptr;
};

class SearchWindow : public UnitWindow {
  Q_OBJECT
 public:
  // Builds the window from `plan`. Throws std::logic_error when the table lacks a unit the band
  // needs (标签状态 only with StatusLine::kPresent) or makes it of another kind.
  SearchWindow(const WindowPlan& plan, WindowSet& windows, StatusLine status_line,
               const GridFactory& make_grid = {});

  // The words for a step past the last page: which page there is none of, and which page stays.
  static QString PastEndWords(int page, int shown_page);

 signals:
  // A search's answer is on the window (screenshots wait for it).
  void searchShown();

 protected:
  template <typename Sort>
  friend class SearchPaging;

  // 按钮搜索 was clicked.
  virtual void Search() {}

  // What the window does as its paged search goes (SearchPaging calls these). A request went
  // out: the busy title and pointer.
  virtual void OnRequestStarted(RequestKind kind) { ShowBusy(kind); }
  // The request under way answered for `page`; the paging state holds it already.
  virtual void OnAnswered(const SearchResult& result, int page) = 0;
  // A page step to `page` failed; the window still shows `shown_page` (ShowStepFailure).
  virtual void OnStepFailed(const SearchResult& result, int page, int shown_page);
  // A page step was refused: `refusal` in a message box.
  virtual void OnStepRefused(const Text& refusal);
  // A page step asked for `page`, past the last page of the search; the window still shows
  // `shown_page`. The idle title and "翻页错误" in a message box.
  virtual void OnStepPastEnd(int page, int shown_page);

  // A page step was asked for while a request was under way; nothing was sent (ShowHeld).
  virtual void OnStepHeld() { ShowHeld(); }

  WindowSet& windows() { return windows_; }
  const BandUnits& band() const { return band_; }
  const AppContext& context() const { return windows_.context(); }
  // The keyword box's text.
  Text Keyword() const;
  // The keyword box's text for a request; nullopt, after telling the user, when it holds a
  // character GBK lacks (an emoji, say): a '?' in its place would search for something else.
  std::optional<Text> KeywordOrRefuse();
  // What a search or page step ran into (SearchFailureWords), naming the site it went to; empty
  // when it went through.
  QString FailureWords(const SearchResult& result) const;
  // Tells the user why a search was refused before it went out: the status line in red; a window
  // without one overrides this.
  virtual void TellRefusedSearch(const QString& words);
  // A message box over this window.
  void Message(const QString& title, const QString& body);

  // Adds the records shown to the price history on a worker thread; a failed write is told
  // through TellHistoryProblem (search_window_history.cpp).
  void RecordShown(HistorySearch search, const std::vector<ProductRecord>& records);
  // Tells a price-history problem in one line: after the status line's text; a window without a
  // status line overrides this.
  virtual void TellHistoryProblem(const QString& words);
  // Opens the price-history window of `record`.
  void ShowPriceHistory(const ProductRecord& record);

  // While a request runs: the busy title (with its three trailing spaces for a new search, without
  // them for a page step) and the busy pointer. ShowIdle puts back the window's own title.
  void ShowBusy(RequestKind kind);
  void ShowIdle();
  // Writes the status line 标签状态 (blue, or red for a failure); nothing when there is none.
  void ShowStatus(const QString& text, bool failed);
  // The status line after a search answered: the count line and the page shown, or what failed
  // (a network failure, or an error status that came with no records); then CutPageWords.
  void ShowSearchStatus(const SearchResult& result, int page);
  // The status line after a page step failed: which page, why, and that the page shown stays.
  void ShowStepFailure(const SearchResult& result, int page, int shown_page);
  // The status line after a page step was held back while a request was under way.
  void ShowHeld();
  // "（本页商品过多，只显示前 200 件）" when the page held more records than are kept; empty
  // otherwise.
  static QString CutPageWords(const SearchResult& result);
  // Where the user is among the pages of the last search, "第 2 / 9 页"; empty when that search
  // found nothing.
  static QString PageWords(const PageCursor& cursor);

  // How a unit follows the window's size from its stored place: the grid grows with the window,
  // the navigation strip keeps to its right, a status line keeps to its bottom. `taken`: height
  // the grid takes beyond the window's growth (from the free band under the units), which the
  // status line moves down by as well. Nothing for a null unit.
  enum class Follow { kGrow, kRight, kBottom };
  void FollowSize(QWidget* unit, Follow follow, int taken = 0);

 private:
  WindowSet& windows_;
  BandUnits band_;
  QString site_;  // the site of the newest request, "https://host:port" (SearchPaging sets it)
};

}  // namespace corvane
