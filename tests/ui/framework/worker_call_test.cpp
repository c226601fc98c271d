// Work run off the window thread: its answer is delivered on the context object's thread, and
// never once the context is gone, even when the work finishes afterwards; a fetched answer is read
// on a worker, neither on the engine's thread nor on the window's.
#include "ui/framework/worker_call.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "samplesite/sample_site.h"
#include "support/gui_test_support.h"
#include "support/held_pool.h"

namespace corvane {
namespace {

using testing_support::Eventually;
using testing_support::HeldPool;
using testing_support::RecordingDesktop;
using testing_support::WaitFor;

struct OwnerCase {
  const char* name;
  bool owner_outlives_work;
};

class RunOnWorkerTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(RunOnWorkerTest, DeliversOnTheOwnersThreadOnlyWhileTheOwnerLives) {
  constexpr int kWorks = 12;
  auto owner = std::make_unique<QObject>();
  std::latch release(1);  // the works wait for it, so the owner can go while they run
  std::atomic<int> finished{0};
  std::vector<int> delivered;
  bool off_thread = false;
  const auto work = [&release, &finished](int i) {
    release.wait();
    ++finished;
    return i * 10;
  };
  const auto deliver = [&](int i, int result) {
    EXPECT_EQ(result, i * 10);
    delivered.push_back(result);
    off_thread = off_thread || QThread::currentThread() != qApp->thread();
  };
  for (int i = 0; i < kWorks; ++i) {
    RunOnWorker(
        owner.get(), [i, work] { return work(i); },
        [i, deliver](int result) { deliver(i, result); });
  }
  if (!GetParam().owner_outlives_work) owner.reset();
  release.count_down();
  const auto done = [&] {
    return GetParam().owner_outlives_work ? delivered.size() == static_cast<std::size_t>(kWorks)
                                          : finished == kWorks;
  };
  ASSERT_TRUE(WaitFor(done));
  QThreadPool::globalInstance()->waitForDone();
  RecordingDesktop::Settle();  // anything posted last
  if (GetParam().owner_outlives_work) {
    std::sort(delivered.begin(), delivered.end());
    for (int i = 0; i < kWorks; ++i) EXPECT_EQ(delivered[static_cast<std::size_t>(i)], i * 10);
    EXPECT_TRUE(owner->children().isEmpty()) << "a delivered answer leaves nothing behind";
  } else {
    EXPECT_TRUE(delivered.empty());
  }
  EXPECT_FALSE(off_thread);
}

INSTANTIATE_TEST_SUITE_P(Owners, RunOnWorkerTest,
                         ::testing::Values(OwnerCase{"OwnerLives", true},
                                           OwnerCase{"OwnerGoneFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A promise dropped without a value (its transfer cancelled, say) delivers nothing, and the
// context keeps nothing for it.
TEST(AnswerOnTest, AnUnfulfilledPromiseDeliversNothing) {
  QObject owner;
  bool delivered = false;
  auto promise = AnswerOn<int>(&owner, [&delivered](int) { delivered = true; });
  std::thread([dropped = std::move(promise)]() mutable { dropped.reset(); }).join();
  EXPECT_TRUE(WaitFor([&owner] {
    RecordingDesktop::Settle();
    return owner.children().isEmpty();
  }));
  EXPECT_FALSE(delivered);
}

// Fetches of the sample site's front page, read on the pool.
class FetchAndReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_ = std::make_unique<SampleSite>();
    ASSERT_TRUE(site_->Start());
  }
  // Fetches the front page for `context`; `delivered` counts the answers that reached it.
  void Fetch(QObject* context, TransferScope& scope) {
    FetchAndRead(
        context, scope, site_->BaseUrl() + "/", FetchOptions{},
        [this](const FetchResult& answer) {
          read_on_ = QThread::currentThread();
          return answer.status;
        },
        [this](long status) {
          EXPECT_EQ(status, 200);
          ++delivered_;
        });
  }

  TransferEngine engine_;
  std::unique_ptr<SampleSite> site_;
  std::atomic<QThread*> read_on_{nullptr};
  int delivered_ = 0;
};

TEST_F(FetchAndReadTest, ReadsOnAWorkerAndDeliversOnTheContextsThread) {
  QObject context;
  TransferScope scope(engine_);
  Fetch(&context, scope);
  ASSERT_TRUE(WaitFor([this] { return delivered_ == 1; }));
  EXPECT_NE(read_on_.load(), nullptr);
  EXPECT_NE(read_on_.load(), qApp->thread());
}

// The answer has left the engine and waits for a worker to read it when its context goes: it is
// read, and reaches nothing.
TEST_F(FetchAndReadTest, AnAnswerOnItsWayWhenTheContextGoesReachesNothing) {
  auto context = std::make_unique<QObject>();
  TransferScope scope(engine_);
  HeldPool held;  // no event loop until it is let go
  Fetch(context.get(), scope);
  ASSERT_TRUE(Eventually([this] { return engine_.Pending() == 0; }));
  context.reset();
  held.Release();
  // The engine counts a transfer done before its answer is handed to the pool, so the read may
  // be queued only now: wait for it, and for the pool, before the fixture goes.
  ASSERT_TRUE(Eventually([this] { return read_on_.load() != nullptr; })) << "the answer was read";
  QThreadPool::globalInstance()->waitForDone();
  RecordingDesktop::Settle();
  EXPECT_EQ(delivered_, 0);
}

}  // namespace
}  // namespace corvane
