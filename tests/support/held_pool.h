// Holding every thread of the global thread pool in a test, so that work queued there (reading an
// answer, say) waits until the test lets it go: the test can then close or replace what asked for
// it while its answer is on its way.
#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <atomic>

#include "support/eventually.h"

namespace corvane::testing_support {

class HeldPool {
 public:
  // Returns once every thread of the pool is held.
  HeldPool() : threads_(QThreadPool::globalInstance()->maxThreadCount()) {
    for (int i = 0; i < threads_; ++i) {
      QThreadPool::globalInstance()->start([this] {
        ++held_;
        gate_.acquire();
      });
    }
    Eventually([this] { return held_ == threads_; });
  }
  ~HeldPool() { Release(); }
  HeldPool(const HeldPool&) = delete;
  HeldPool& operator=(const HeldPool&) = delete;

  // Lets the pool's threads go on to the work queued behind them.
  void Release() {
    if (released_) return;
    released_ = true;
    gate_.release(threads_);
    QThreadPool::globalInstance()->waitForDone();
  }

 private:
  const int threads_;
  std::atomic<int> held_{0};
  QSemaphore gate_;
  bool released_ = false;
};

}  // namespace corvane::testing_support
