// The Picks window: searches the coupon site's keyword search and shows the count box's number of
// products of a page as cards in the picks area; previous and next step through the rest of the
// page's products first and then to the site's next (or previous) page, so that no product of a
// page is skipped. Enter in the count box shows the page again with the count.
#pragma once

#include <cstddef>

#include "sources/paging.h"
#include "sources/search_result.h"
#include "sources/status_texts.h"
#include "ui/search/search_paging.h"
#include "ui/search/search_window.h"

class QLabel;
class QLineEdit;

namespace corvane {

class PickCards;

// The window's own units that its code uses, found when it is made.
struct PicksUnits {
  QLineEdit* count_box = nullptr;
  QLabel* count_line = nullptr;  // 标签数量: the count line in place of a status line
  QWidget* area = nullptr;       // 外形框3, which holds the cards
  // The two labels that each card copies.
  QLabel* product_card = nullptr;
  QLabel* search_card = nullptr;
};

class PicksWindow : public SearchWindow {
  Q_OBJECT
 public:
  // Builds the window from `plan`; throws std::logic_error when the table lacks a unit the
  // window uses or makes it of another kind.
  PicksWindow(const WindowPlan& plan, WindowSet& windows);

  // True while a search or page step is under way.
  bool busy() const { return search_.busy(); }
  // The last search that answered: keyword and pages.
  const PagingState<NoSort>& paging() const { return search_.state(); }
  const PickCards& cards() const { return *cards_; }

 protected:
  void Search() override;
  // A message box: this window has no status line.
  void TellRefusedSearch(const QString& words) override;
  void TellHistoryProblem(const QString& words) override;
  void OnAboutToBeDestroyed() override;
  void OnRequestStarted(RequestKind kind) override;
  void OnAnswered(const SearchResult& result, int page) override;
  // A message box; the cards shown stay.
  void OnStepFailed(const SearchResult& result, int page, int shown_page) override;
  // Nothing: the busy title and pointer already say to wait.
  void OnStepHeld() override {}

 private:
  enum class Step { kPrevious, kNext };

  // The count box's number, or 0 after telling the user why it is refused.
  int CountOrTell();
  void Page(Step step);
  // Enter in the count box: the products of the page shown again, from the first card shown.
  void ApplyCount();
  // Shows `count` products of the page from first_shown_ as cards, with the count line, and
  // adds them to the price history.
  void ShowSlice(int count);

  PicksUnits own_;
  SearchPaging<NoSort> search_;
  PickCards* cards_;
  int asked_count_ = kDisplayLimit;  // the count of the click that makes the next request
  int count_ = kDisplayLimit;        // the count of the newest request
  int shown_count_ = kDisplayLimit;  // the count of the cards shown
  SearchResult page_;                // the site's page shown
  int shown_page_ = 0;               // its page number
  std::size_t first_shown_ = 0;      // the index in page_ of the first card shown
  bool from_previous_ = false;       // the request under way steps back: show the page's end
};

}  // namespace corvane
