// Work done off the window thread and answered on it: the caller names a context object (a job,
// a window) and the answer comes back as a call on that object's thread, never once the object
// has been deleted. Qt's future watcher, a child of the context, carries the answer across, so a
// deleted context takes its pending answers with it.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "net/transfer_scope.h"
#include "sources/source_fetch.h"

namespace corvane {

// A promise that any thread may fulfil once (Fulfil); `deliver(value)` then runs on `context`'s
// thread, unless `context` was deleted first. A promise dropped unfulfilled delivers nothing.
// `deliver` must not delete `context` itself (deleteLater it): it runs inside the context's
// watcher. Call on `context`'s thread.
template <typename T, typename Deliver>
std::shared_ptr<QPromise<T>> AnswerOn(QObject* context, Deliver deliver) {
  auto promise = std::make_shared<QPromise<T>>();
  auto* watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                   [watcher, deliver = std::move(deliver)]() mutable {
                     QFuture<T> future = watcher->future();
                     watcher->deleteLater();
                     if (future.resultCount() > 0) deliver(future.takeResult());
                   });
  watcher->setFuture(promise->future());
  promise->start();
  return promise;
}

// Hands `value` to the promise's context (see AnswerOn). Any thread.
template <typename T>
void Fulfil(QPromise<T>& promise, T value) {
  promise.addResult(std::move(value));
  promise.finish();
}

// A FetchOptions::on_wait that hands the wait to `deliver(seconds)` on `context`'s thread, unless
// `context` is gone by then. It tells one wait: a fetch waits at most once. Call on `context`'s
// thread.
template <typename Deliver>
std::function<void(long)> TellWaitOn(QObject* context, Deliver deliver) {
  auto told = AnswerOn<long>(context, std::move(deliver));
  return [told](long seconds) { Fulfil(*told, seconds); };
}

// Runs `work()` on the global thread pool, then `deliver(result)` on `context`'s thread unless
// `context` is gone by then. `work` must own what it uses: it finishes even when nobody waits.
template <typename Work, typename Deliver>
void RunOnWorker(QObject* context, Work work, Deliver deliver) {
  using Result = std::decay_t<std::invoke_result_t<Work&>>;
  auto answer = AnswerOn<Result>(context, std::move(deliver));
  QThreadPool::globalInstance()->start(
      [answer, work = std::move(work)]() mutable { Fulfil(*answer, work()); });
}

// Fetches `address` through `scope` at `priority`, runs `read(answer)` on the global pool (never
// on the engine's thread), then `deliver(value)` on `context`'s thread unless `context` is gone.
// A transfer cancelled through the scope delivers nothing.
template <typename Read, typename Deliver>
void FetchAndRead(QObject* context, TransferScope& scope, std::string address, FetchOptions options,
                  Read read, Deliver deliver, TransferPriority priority = TransferPriority::kPage) {
  using Value = std::decay_t<std::invoke_result_t<Read&, const FetchResult&>>;
  auto answer = AnswerOn<Value>(context, std::move(deliver));
  scope.Start(
      std::move(address), std::move(options),
      [answer, read = std::move(read)](FetchResult fetched) {
        QThreadPool::globalInstance()->start(
            [answer, read, fetched = std::move(fetched)] { Fulfil(*answer, read(fetched)); });
      },
      priority);
}

// Sends a source's request through `scope` and reads its answer as FetchAndRead does; a request
// that must not go out (RefuseBeforeSending) is answered with its refusal, on `context`'s thread
// too, and never at once.
template <typename Result, typename Deliver>
void FetchSource(QObject* context, TransferScope& scope, SourceRequest<Result> request,
                 Deliver deliver, TransferPriority priority = TransferPriority::kPage) {
  if (std::optional<Result> refused = RefuseBeforeSending(request)) {
    Fulfil(*AnswerOn<Result>(context, std::move(deliver)), std::move(*refused));
    return;
  }
  auto shared = std::make_shared<const SourceRequest<Result>>(std::move(request));
  FetchAndRead(
      context, scope, shared->address, shared->options,
      [shared](const FetchResult& fetched) { return ReadAnswer(*shared, fetched); },
      std::move(deliver), priority);
}

}  // namespace corvane
