// The search runner every search window shares: a search, previous, next and jump send the
// window's source request on the transfer engine; the core's paging state decides which page
// (or refuses); only the newest request's answer reaches the window.
//
// Rules, the same in every window: a new request cancels the one before it; a page step while a
// request is still under way is held back (the window says to wait), so that paging always
// counts from the newest search the user started and never from an older answer; a page step
// that fails keeps the page shown and the place among the pages.
#pragma once

#include <QObject>
#include <functional>
#include <utility>

#include "net/transfer_scope.h"
#include "sources/paging.h"
#include "sources/search_result.h"
#include "sources/source_config.h"
#include "sources/source_fetch.h"
#include "ui/search/background_task.h"

namespace corvane {

enum class RequestKind { kSearch, kPaging };

// What a search runner tells its window.
struct SearchHooks {
  std::function<void(RequestKind kind)> started;                    // a request went out
  std::function<void(const SearchResult& result, int page)> shown;  // the newest answer
  std::function<void(const Text& refusal)> refused;                 // a paging step refused
  // A page step failed; the page shown and the paging position are as they were.
  std::function<void(const SearchResult& result, int page)> step_failed;
  // A page step was asked for while a request was still under way; nothing was sent.
  std::function<void()> held;
};

template <typename Sort>
class PagedSearch {
 public:
  // The source's request for a keyword, sort and page.
  using Source = std::function<SourceRequest<SearchResult>(const SourceConfig&, const Text& keyword,
                                                           Sort sort, int page)>;
  using Hooks = SearchHooks;

  // Answers that arrive after `owner` is gone are dropped; its transfers end with this object.
  // `open_ended`: the source's pages carry no page links (the product search).
  PagedSearch(QObject* owner, const SourceConfig& config, TransferEngine& engine, Source source,
              Hooks hooks, bool open_ended)
      : owner_(owner),
        config_(config),
        scope_(engine),
        source_(std::move(source)),
        hooks_(std::move(hooks)),
        open_ended_(open_ended) {}

  // A new search from page 1; it replaces any request under way.
  void Search(Text keyword, Sort sort) {
    Request(std::move(keyword), sort, 1, RequestKind::kSearch);
  }
  void Previous() {
    Step([this] { return state_.cursor.Previous(); });
  }
  void Next() {
    Step([this] { return state_.cursor.Next(); });
  }
  // `box_text`: the jump box's text.
  void Jump(const Text& box_text) {
    Step([this, &box_text] { return state_.cursor.Jump(box_text); });
  }

  // True while the newest request has not been answered.
  bool busy() const { return busy_; }
  const PagingState<Sort>& state() const { return state_; }

 private:
  template <typename Ask>
  void Step(Ask ask) {
    if (busy_) {
      if (hooks_.held) hooks_.held();
      return;
    }
    const PagingAnswer answer = ask();
    if (!answer.accepted()) {
      hooks_.refused(answer.refusal);
      return;
    }
    Request(state_.keyword, state_.sort, answer.value, RequestKind::kPaging);
  }

  void Request(Text keyword, Sort sort, int page, RequestKind kind) {
    scope_.CancelAll();
    const int number = sequence_.Begin();
    busy_ = true;
    hooks_.started(kind);
    FetchInBackground(owner_, scope_, source_(config_, keyword, sort, page),
                      [this, number, keyword, sort, page, kind](const SearchResult& result) {
                        Answered(number, keyword, sort, page, kind, result);
                      });
  }

  void Answered(int number, const Text& keyword, Sort sort, int page, RequestKind kind,
                const SearchResult& result) {
    if (!sequence_.IsNewest(number)) return;
    busy_ = false;
    if (kind == RequestKind::kPaging && SearchFailed(result) && hooks_.step_failed) {
      hooks_.step_failed(result, page);
      return;
    }
    state_.keyword = keyword;
    state_.sort = sort;
    if (open_ended_) {
      state_.cursor.Record(page, result.records.size());
    } else {
      state_.cursor.Record(page, result.records.size(), result.pages);
    }
    hooks_.shown(result, page);
  }

  QObject* owner_;
  const SourceConfig& config_;
  TransferScope scope_;
  Source source_;
  Hooks hooks_;
  bool open_ended_;
  RequestSequence sequence_;
  PagingState<Sort> state_;
  bool busy_ = false;
};

}  // namespace corvane
