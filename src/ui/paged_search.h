// The search runner every search window shares: a search, previous, next and jump run the
// window's source on a worker thread; the core's paging state decides which page (or refuses);
// only the newest request's answer reaches the window.
#pragma once

#include <QObject>
#include <functional>
#include <utility>

#include "sources/paging.h"
#include "sources/search_result.h"
#include "sources/source_config.h"
#include "ui/background_task.h"

namespace corvane {

enum class RequestKind { kSearch, kPaging };

template <typename Sort>
class PagedSearch {
 public:
  // The source's search: runs on a worker with copies of its arguments.
  using Source =
      std::function<SearchResult(const SourceConfig&, const Text& keyword, Sort sort, int page)>;
  struct Hooks {
    std::function<void(RequestKind kind)> started;                    // a request went out
    std::function<void(const SearchResult& result, int page)> shown;  // the newest answer
    std::function<void(const Text& refusal)> refused;                 // a paging step refused
  };

  // `owner` outlives nothing it does not own: answers that arrive after it is gone are dropped.
  // `open_ended`: the source's pages carry no page links (the product search).
  PagedSearch(QObject* owner, const SourceConfig& config, Source source, Hooks hooks,
              bool open_ended)
      : owner_(owner),
        config_(config),
        source_(std::move(source)),
        hooks_(std::move(hooks)),
        open_ended_(open_ended) {}

  // A new search from page 1.
  void Search(Text keyword, Sort sort) {
    Request(std::move(keyword), sort, 1, RequestKind::kSearch);
  }
  void Previous() { Step(state_.cursor.Previous()); }
  void Next() { Step(state_.cursor.Next()); }
  // `box_text`: the jump box's text (GBK).
  void Jump(const Text& box_text) { Step(state_.cursor.Jump(box_text)); }

  // True while the newest request has not been answered.
  bool busy() const { return busy_; }
  const PagingState<Sort>& state() const { return state_; }

 private:
  void Step(const PagingAnswer& answer) {
    if (!answer.accepted()) {
      hooks_.refused(answer.refusal);
      return;
    }
    Request(state_.keyword, state_.sort, answer.value, RequestKind::kPaging);
  }

  void Request(Text keyword, Sort sort, int page, RequestKind kind) {
    const int number = sequence_.Begin();
    busy_ = true;
    hooks_.started(kind);
    RunInBackground(
        owner_,
        [source = source_, config = config_, keyword, sort, page] {
          return source(config, keyword, sort, page);
        },
        [this, number, keyword, sort, page](const SearchResult& result) {
          if (!sequence_.IsNewest(number)) return;
          busy_ = false;
          state_.keyword = keyword;
          state_.sort = sort;
          if (open_ended_) {
            state_.cursor.Record(page, result.records.size());
          } else {
            state_.cursor.Record(page, result.records.size(), result.pages);
          }
          hooks_.shown(result, page);
        });
  }

  QObject* owner_;
  const SourceConfig& config_;
  Source source_;
  Hooks hooks_;
  bool open_ended_;
  RequestSequence sequence_;
  PagingState<Sort> state_;
  bool busy_ = false;
};

}  // namespace corvane
