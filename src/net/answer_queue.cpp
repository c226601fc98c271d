/*
 * Counts each transfer as under way before handing it to the scope. The transfer's completion
 * callback, under the same mutex, moves its result into the shared deque, lowers the count and
 * then wakes the waiter. Next blocks until an answer is queued or nothing is under way, and hands
 * answers out in the order they arrived.
 */
#include "net/answer_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace corvane {

struct AnswerQueue::Shared {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Answer> answers;
  std::size_t under_way = 0;  // started, not yet in `answers`
};

AnswerQueue::AnswerQueue(TransferEngine& engine)
    : shared_(std::make_shared<Shared>()), scope_(engine) {}

AnswerQueue::~AnswerQueue() = default;

void AnswerQueue::Start(std::string address, FetchOptions options, std::size_t tag,
                        TransferPriority priority) {
  {
    const std::lock_guard lock(shared_->mutex);
    // Raised before the scope starts the transfer, so that Next cannot see zero under way and
    // return nullopt while this answer is still coming.
    ++shared_->under_way;
  }
  scope_.Start(
      std::move(address), std::move(options),
      [shared = shared_, tag](FetchResult result) {
        {
          const std::lock_guard lock(shared->mutex);
          shared->answers.push_back({tag, std::move(result)});
          --shared->under_way;
        }
        shared->arrived.notify_one();
      },
      priority);
}

std::optional<AnswerQueue::Answer> AnswerQueue::Next() {
  std::unique_lock lock(shared_->mutex);
  shared_->arrived.wait(lock,
                        [this] { return !shared_->answers.empty() || shared_->under_way == 0; });
  if (shared_->answers.empty()) return std::nullopt;
  Answer answer = std::move(shared_->answers.front());
  shared_->answers.pop_front();
  return answer;
}

}  // namespace corvane
