// One request of a search window: a new search or a page step. It sends the source's request on
// the transfer engine, has the answer read on a worker thread and emits it on the thread that made
// the job. Deleting the job cancels its transfer; nothing is emitted after.
#pragma once

#include <QObject>

#include "net/transfer_scope.h"
#include "sources/search_result.h"
#include "sources/source_fetch.h"

namespace corvane {

// A new search from page 1, or a step among the pages of the last one.
enum class RequestKind { kSearch, kPaging };

class SearchJob : public QObject {
  Q_OBJECT
 public:
  // Sends `request` at once; `kind` and `page` say what it asks for.
  SearchJob(TransferEngine& engine, SourceRequest<SearchResult> request, RequestKind kind, int page,
            QObject* parent = nullptr);

  RequestKind kind() const { return kind_; }
  int page() const { return page_; }

 signals:
  // The answer, or what failed (SearchFailed); once per job.
  void answered(const SearchResult& result);
  // The site refused and the request waits `seconds` before it goes once more.
  void waiting(long seconds);

 private:
  TransferScope scope_;
  RequestKind kind_;
  int page_;
};

}  // namespace corvane
