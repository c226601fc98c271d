// Work run off the user-interface thread: its result is delivered on the owner's thread, and
// never once the owner is gone, even when the work finishes afterwards.
#include "ui/search/background_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace corvane {
namespace {

// name becomes the test's suffix. owner_outlives_work chooses whether the owner is destroyed
// before the works are released.
struct OwnerCase {
  const char* name;
  bool owner_outlives_work;
};

class BackgroundTaskTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(BackgroundTaskTest, DeliversOnTheOwnersThreadOnlyWhileTheOwnerLives) {
  constexpr int kWorks = 12;
  auto owner = std::make_unique<QObject>();
  // Every work spins on release, so none can finish before the owner is possibly reset. finished
  // counts completed works across the pool's threads.
  std::atomic<bool> release{false};
  std::atomic<int> finished{0};
  std::vector<int> delivered;
  bool off_thread = false;
  const auto work = [&release, &finished](int i) {
    while (!release) QThread::msleep(1);
    ++finished;
    return i * 10;
  };
  const auto deliver = [&](int i, int result) {
    EXPECT_EQ(result, i * 10);
    delivered.push_back(result);
    // off_thread records whether any delivery ran on a thread other than the application's main
    // thread.
    off_thread = off_thread || QThread::currentThread() != qApp->thread();
  };
  for (int i = 0; i < kWorks; ++i) {
    RunInBackground(
        owner.get(), [i, work] { return work(i); },
        [i, deliver](int result) { deliver(i, result); });
  }
  // Resetting the owner before release means all twelve works finish after the owner is gone.
  if (!GetParam().owner_outlives_work) owner.reset();
  release = true;
  QElapsedTimer waited;
  waited.start();
  // With the owner alive, the test waits for all twelve deliveries. Without it, nothing may be
  // delivered, so it waits for all twelve works to finish instead.
  const auto done = [&] {
    return GetParam().owner_outlives_work ? delivered.size() == static_cast<std::size_t>(kWorks)
                                          : finished == kWorks;
  };
  while (!done() && waited.elapsed() < 20'000) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  ASSERT_TRUE(done());
  // This flushes deliveries posted just as finished reached twelve. Without it, the empty() check
  // could pass only because a delivery had not been processed yet.
  QCoreApplication::processEvents();  // anything posted last
  if (GetParam().owner_outlives_work) {
    // The pool's completion order is not fixed, so the results are sorted before being compared
    // with 0, 10, …, 110.
    std::sort(delivered.begin(), delivered.end());
    for (int i = 0; i < kWorks; ++i) EXPECT_EQ(delivered[static_cast<std::size_t>(i)], i * 10);
  } else {
    EXPECT_TRUE(delivered.empty());
  }
  EXPECT_FALSE(off_thread);
  // Waiting for the pool ensures no worker still touches release or finished after these locals
  // are destroyed.
  QThreadPool::globalInstance()->waitForDone();
}

INSTANTIATE_TEST_SUITE_P(Owners, BackgroundTaskTest,
                         ::testing::Values(OwnerCase{"OwnerLives", true},
                                           OwnerCase{"OwnerGoneFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
