// Running core calls off the user-interface thread: "run on a worker, deliver on the owner's
// thread if the owner still lives", and the numbering that lets a window drop the answers of
// searches that a newer one replaced.
#pragma once

#include <QObject>
#include <QRunnable>
#include <QThreadPool>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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

// Runs `work(item)` for every item at once (as far as the pool's threads allow) and then
// `deliver(item, result)` on `owner`'s thread as each finishes; as RunInBackground otherwise.
// The tasks are handed to the pool from a worker: waking a pool thread is a system call, and
// a page's 44 look-ups would otherwise cost the owner's thread some 5 ms of waking alone.
template <typename Item, typename Work, typename Deliver>
void RunEachInBackground(QObject* owner, std::vector<Item> items, Work work, Deliver deliver) {
  auto channel = background::ChannelOf(owner);
  auto launch = [channel, items = std::move(items), work = std::move(work),
                 deliver = std::move(deliver)]() mutable {
    for (Item& item : items) {
      background::Start([channel, item = std::move(item), work, deliver]() mutable {
        auto result = work(std::as_const(item));
        background::Post(*channel,
                         [item = std::move(item), deliver = std::move(deliver),
                          result = std::move(result)]() mutable { deliver(item, result); });
      });
    }
  };
  background::Start(std::move(launch));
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
