/*
 * Sends one search request as soon as it is built, reporting waits through waiting and the single
 * result through answered.
 */
#include "ui/search/search_job.h"

#include <utility>

#include "ui/framework/worker_call.h"

namespace corvane {

SearchJob::SearchJob(TransferEngine& engine, SourceRequest<SearchResult> request, RequestKind kind,
                     int page, QObject* parent)
    : QObject(parent), scope_(engine), kind_(kind), page_(page) {
  // on_wait is set before the request is handed to FetchSource, so waits during the transfer reach
  // the waiting signal.
  request.options.on_wait = TellWaitOn(this, [this](long seconds) { emit waiting(seconds); });
  FetchSource(this, scope_, std::move(request),
              [this](const SearchResult& result) { emit answered(result); });
}

}  // namespace corvane
