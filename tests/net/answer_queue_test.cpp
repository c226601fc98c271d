// The answer queue: answers of many transfers handed to the waiting thread with their tags, more
// transfers started while reading, and nothing delivered once the queue is gone.
#include "net/answer_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "support/loopback_server.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

TEST(AnswerQueueTest, EveryAnswerComesOutOnceWithItsTagAndThenNothing) {
  LoopbackServer server([](httplib::Server& s) {
    s.Get(R"(/page/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content("page " + std::string(request.matches[1]), "text/plain");
    });
  });
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort());
  TransferEngine engine;
  AnswerQueue queue(engine);
  for (std::size_t i = 0; i < 20; ++i) queue.Start(server.Url("/page/" + std::to_string(i)), {}, i);
  queue.Start(closed + "/", {}, 100);
  std::map<std::size_t, FetchResult> answers;
  while (auto answer = queue.Next()) {
    EXPECT_TRUE(answers.emplace(answer->tag, answer->result).second) << answer->tag;
    // Transfers started while reading come out of the same loop.
    if (answer->tag < 3) {
      queue.Start(server.Url("/page/" + std::to_string(answer->tag + 50)), {}, answer->tag + 50);
    }
  }
  ASSERT_EQ(answers.size(), 24u);
  for (const auto& [tag, result] : answers) {
    if (tag == 100) {
      EXPECT_EQ(result.error, FetchError::kRefused);
    } else {
      EXPECT_EQ(result.body, "page " + std::to_string(tag));
    }
  }
  EXPECT_FALSE(queue.Next().has_value());
}

TEST(AnswerQueueTest, DestroyingTheQueueCancelsWhatIsUnderWay) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  LoopbackServer server([&](httplib::Server& s) {
    s.Get("/hold", [&](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return release; });
      response.set_content("late", "text/plain");
    });
  });
  TransferEngine engine;
  {
    AnswerQueue queue(engine);
    for (std::size_t i = 0; i < 3; ++i) queue.Start(server.Url("/hold"), {}, i);
    EXPECT_EQ(engine.Pending(), 3u);
  }
  // The engine drops them on its own thread, at once.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (engine.Pending() != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(engine.Pending(), 0u);
  {
    const std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
}

}  // namespace
}  // namespace corvane
