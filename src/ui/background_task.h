// Running core calls off the user-interface thread: "run on a worker, deliver on the owner's
// thread if the owner still lives", and the numbering that lets a window drop the answers of
// searches that a newer one replaced.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>
#include <type_traits>
#include <utility>

namespace corvane {

// Runs `work` on the global thread pool and then `deliver(result)` on `owner`'s thread. When
// `owner` is destroyed first, `deliver` never runs (the work still finishes on its worker, so
// `work` must hold copies of what it uses, never the owner).
template <typename Work, typename Deliver>
void RunInBackground(QObject* owner, Work work, Deliver deliver) {
  using Result = std::invoke_result_t<Work&>;
  auto* watcher = new QFutureWatcher<Result>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                   [watcher, deliver = std::move(deliver)]() mutable {
                     watcher->deleteLater();
                     deliver(watcher->result());
                   });
  watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// Numbers the requests of one window: an answer counts only while its number is the newest.
class RequestSequence {
 public:
  // A new request's number; every older number stops being the newest.
  int Begin() { return ++newest_; }
  bool IsNewest(int number) const { return number == newest_; }
  int newest() const { return newest_; }

 private:
  int newest_ = 0;
};

}  // namespace corvane
