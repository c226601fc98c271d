// A search window's paging: the last search that answered (keyword, sort, where its pages stand)
// and the one request under way, a SearchJob. A search, previous, next and jump send the window's
// source request; the core's paging state decides which page (or refuses).
//
// Rules, the same in every window: a new request replaces the one before it, and so cancels it; a
// page step while a request is still under way is held back (the window says to wait), so that
// paging always counts from the newest search the user started and never from an older answer; a
// page step that fails, or that goes past the last page, keeps the page shown and the place among
// the pages. Only the job under way
// can answer, so an answer for an older keyword, sort or page is never shown.
#pragma once

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "net/transfer_engine.h"
#include "sources/paging.h"
#include "sources/search_result.h"
#include "sources/source_config.h"
#include "sources/source_fetch.h"
#include "ui/search/search_job.h"
#include "ui/search/search_window.h"

namespace corvane {

template <typename Sort>
class SearchPaging {
 public:
  // The source's request for a keyword, sort and page.
  using Source = std::function<SourceRequest<SearchResult>(const SourceConfig&, const Text& keyword,
                                                           Sort sort, int page)>;

  // `window` owns this object and hears of each step through its request handlers; its requests
  // use `config` as it is when each is sent. `open_ended`: the source's pages carry no page links
  // (the product search).
  SearchPaging(SearchWindow& window, const SourceConfig& config, TransferEngine& engine,
               Source source, bool open_ended)
      : window_(window),
        config_(config),
        engine_(engine),
        source_(std::move(source)),
        open_ended_(open_ended) {}

  // A new search from page 1; it replaces any request under way.
  void Search(Text keyword, Sort sort) {
    Request(std::move(keyword), sort, 1, RequestKind::kSearch);
  }
  void Previous() { Step(state_.cursor.Previous(), std::nullopt); }
  void Next() { Step(state_.cursor.Next(), state_.cursor.page() + 1); }
  // `box_text`: the jump box's text.
  void Jump(const Text& box_text) {
    Step(state_.cursor.Jump(box_text), ReadPositiveNumber(box_text));
  }

  // True while a request is under way.
  bool busy() const { return job_ != nullptr; }
  const PagingState<Sort>& state() const { return state_; }

 private:
  // `answer`: the page the step asks for, by the paging state as it is now; `asked`: the page
  // the user asked for, when it is a number.
  void Step(const PagingAnswer& answer, std::optional<int> asked) {
    if (busy()) {
      window_.OnStepHeld();
      return;
    }
    if (!answer.accepted()) {
      if (asked && state_.cursor.IsPastEnd(*asked)) {
        window_.OnStepPastEnd(*asked, state_.cursor.page());
      } else {
        window_.OnStepRefused(answer.refusal);
      }
      return;
    }
    Request(state_.keyword, state_.sort, answer.value, RequestKind::kPaging);
  }

  void Request(Text keyword, Sort sort, int page, RequestKind kind) {
    job_.reset();
    // The window makes room first (a grid window cancels the look-ups of the page it shows).
    window_.OnRequestStarted(kind);
    SourceRequest<SearchResult> request = source_(config_, keyword, sort, page);
    const QUrl address(QString::fromStdString(request.address));
    window_.site_ = address.isValid() ? address
                                            .adjusted(QUrl::RemovePath | QUrl::RemoveQuery |
                                                      QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                            .toString()
                                      : QString();
    job_ = std::make_unique<SearchJob>(engine_, std::move(request), kind, page, &window_);
    QObject::connect(job_.get(), &SearchJob::answered, &window_,
                     [this, keyword = std::move(keyword), sort](const SearchResult& result) {
                       Answered(keyword, sort, result);
                     });
    QObject::connect(job_.get(), &SearchJob::waiting, &window_, [this](long seconds) {
      window_.ShowStatus(QStringLiteral("网站繁忙，%1 秒后再试一次……").arg(seconds), false);
    });
  }

  void Answered(const Text& keyword, Sort sort, const SearchResult& result) {
    const int page = job_->page();
    const RequestKind kind = job_->kind();
    job_.release()->deleteLater();  // it is still emitting the answer
    if (kind == RequestKind::kPaging && SearchFailed(result)) {
      window_.OnStepFailed(result, page, state_.cursor.page());
      return;
    }
    if (kind == RequestKind::kPaging && result.records.empty() && state_.cursor.has_results()) {
      // Past the last page the site answers with an empty page: the page shown stays, and so
      // does the place among the pages, now known to end before `page`.
      state_.cursor.EndBefore(page);
      window_.OnStepPastEnd(page, state_.cursor.page());
      return;
    }
    state_.keyword = keyword;
    state_.sort = sort;
    if (open_ended_) {
      state_.cursor.Record(page, result.records.size());
    } else {
      state_.cursor.Record(page, result.records.size(), result.pages);
    }
    window_.OnAnswered(result, page);
  }

  SearchWindow& window_;
  const SourceConfig& config_;
  TransferEngine& engine_;
  Source source_;
  bool open_ended_;
  PagingState<Sort> state_;
  std::unique_ptr<SearchJob> job_;  // the request under way; null when none
};

}  // namespace corvane
