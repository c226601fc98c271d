// Running core calls off the user-interface thread: "run on a worker, deliver on the owner's
// thread if the owner still lives", the same for a source's request sent on the transfer engine,
// and the numbering that lets a window drop the answers of searches that a newer one replaced.
#pragma once

#include <QObject>
#include <QRunnable>
#include <QThreadPool>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "net/transfer_scope.h"
#include "sources/source_fetch.h"

namespace corvane {

namespace background {

// Where workers hand in the results for one owner. `receiver` lives in the owner's thread and
// is null once the owner is being destroyed; workers post to it only under `mutex`.
struct Channel {
  std::mutex mutex;
  QObject* receiver = nullptr;
};

// The owner's channel, made on first use (a child object of the owner). Call on the owner's
// thread.
std::shared_ptr<Channel> ChannelOf(QObject* owner);

// A pool task that runs `job` once.
template <typename Job>
class Task : public QRunnable {
 public:
  explicit Task(Job job) : job_(std::move(job)) {}
  void run() override { job_(); }

 private:
  Job job_;
};

// Runs `deliver()` on the receiver's thread unless the channel is closed (its owner destroyed).
template <typename Deliver>
void Post(Channel& channel, Deliver deliver) {
  const std::lock_guard lock(channel.mutex);
  if (channel.receiver == nullptr) return;
  QMetaObject::invokeMethod(channel.receiver, std::move(deliver), Qt::QueuedConnection);
}

template <typename Job>
void Start(Job job) {
  QThreadPool::globalInstance()->start(new Task<Job>(std::move(job)));
}

}  // namespace background

// Runs `work` on the global thread pool and then `deliver(result)` on `owner`'s thread. When
// `owner` is destroyed first, `deliver` never runs (the work still finishes on its worker, so
// `work` must hold copies of what it uses, never the owner). Call on `owner`'s thread.
template <typename Work, typename Deliver>
void RunInBackground(QObject* owner, Work work, Deliver deliver) {
  // The worker posts the result itself: a future watcher per task would post several events of
  // its own on the owner's thread, each a system call there.
  background::Start([channel = background::ChannelOf(owner), work = std::move(work),
                     deliver = std::move(deliver)]() mutable {
    auto result = work();
    background::Post(*channel, [deliver = std::move(deliver),
                                result = std::move(result)]() mutable { deliver(result); });
  });
}

// Fetches `address` through `scope` (the transfer engine) at `priority`, runs `read(answer)` on the
// global pool's threads (never on the engine's thread) and then `deliver(value)` on `owner`'s
// thread unless the owner is gone. A transfer cancelled through the scope delivers nothing. Call
// on `owner`'s thread.
template <typename Read, typename Deliver>
void FetchAndRead(QObject* owner, TransferScope& scope, std::string address, FetchOptions options,
                  Read read, Deliver deliver, TransferPriority priority = TransferPriority::kPage) {
  scope.Start(
      std::move(address), std::move(options),
      [channel = background::ChannelOf(owner), read = std::move(read),
       deliver = std::move(deliver)](FetchResult answer) {
        background::Start([channel, read, deliver, answer = std::move(answer)] {
          auto value = read(answer);
          background::Post(*channel,
                           [deliver, value = std::move(value)]() mutable { deliver(value); });
        });
      },
      priority);
}

// Sends `request` through `scope` (the transfer engine) at `priority`, reads the answer on the
// global pool's threads (parsing never waits on the network, and never runs on the engine's
// thread), then runs `deliver(result)` on `owner`'s thread unless the owner is gone. A transfer
// cancelled through the scope delivers nothing. Call on `owner`'s thread.
template <typename Result, typename Deliver>
void FetchInBackground(QObject* owner, TransferScope& scope, SourceRequest<Result> request,
                       Deliver deliver, TransferPriority priority = TransferPriority::kPage) {
  auto channel = background::ChannelOf(owner);
  if (std::optional<Result> refused = RefuseBeforeSending(request)) {
    background::Post(*channel, [deliver = std::move(deliver),
                                result = std::move(*refused)]() mutable { deliver(result); });
    return;
  }
  auto shared = std::make_shared<const SourceRequest<Result>>(std::move(request));
  FetchAndRead(
      owner, scope, shared->address, shared->options,
      [shared](const FetchResult& answer) { return ReadAnswer(*shared, answer); },
      std::move(deliver), priority);
}

// Numbers the requests of one window: an answer counts only while its number is the newest.
class RequestSequence {
 public:
  // A new request's number; every older number stops being the newest.
  int Begin() { return ++newest_; }
  bool IsNewest(int number) const { return number == newest_; }

 private:
  int newest_ = 0;
};

}  // namespace corvane
