// A gate that server handlers wait at until the test opens it: an answer held for as long as the
// test needs, without a fixed sleep that a loaded machine could outlast.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvane::testing_support {

class Gate {
 public:
  // Returns once the gate is open, or after 30 s, which only guards against a test that never
  // opens it.
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace corvane::testing_support
