// The Taobao search window: the product search with six sort orders, paging, and the two row
// menus on its grid.
#pragma once

#include <memory>

#include "sources/taobao_search.h"
#include "ui/paged_search.h"
#include "ui/row_actions.h"
#include "ui/search_window.h"

namespace corvane {

class ResultGrid;

class TaobaoWindow : public SearchWindow {
  Q_OBJECT
 public:
  explicit TaobaoWindow(WindowSet& windows);

  ResultGrid* grid() const;
  bool busy() const { return search_.busy(); }
  // The last search that answered: keyword, sort and pages.
  const PagingState<TaobaoSort>& paging() const { return search_.state(); }

 protected:
  void OnSizeChanged() override;
  void Search() override;

 private:
  TaobaoSort CheckedSort() const;
  void Started(RequestKind kind);
  void Shown(const SearchResult& result, int page);
  void Refused(const Text& refusal);
  void PopUpRowMenu(int x, int y, int keys);

  PagedSearch<TaobaoSort> search_;
  std::unique_ptr<RowActions> rows_;
};

}  // namespace corvane
