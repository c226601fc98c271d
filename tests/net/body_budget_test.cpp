// The memory budget of the bodies in flight: each body's own share, then one pool for all.
#include "net/body_budget.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corvane {
namespace {

TEST(BodyBudgetTest, GivesEachBodyItsOwnShareThenDrawsOnThePool) {
  BodyBudget budget(/*own_bytes=*/10, /*shared_bytes=*/20);
  std::size_t a = 0, b = 0, c = 0;
  struct Step {
    std::size_t* held;
    std::size_t wanted;
    bool granted;
    std::size_t pool_in_use;
  } const steps[] = {
      {&a, 10, true, 0},    // within its own share
      {&b, 25, true, 15},   // 15 from the pool
      {&c, 16, false, 15},  // 6 more would pass the pool
      {&c, 10, true, 15},   // its own share is always there
      {&a, 15, true, 20},   // the pool's last 5
      {&b, 5, true, 5},     // gives back 15
      {&c, 0, true, 5},    {&a, 0, true, 0},
  };
  for (const Step& s : steps) {
    const std::size_t before = *s.held;
    EXPECT_EQ(budget.Resize(*s.held, s.wanted), s.granted) << s.wanted;
    EXPECT_EQ(*s.held, s.granted ? s.wanted : before);
    EXPECT_EQ(budget.SharedInUse(), s.pool_in_use) << s.wanted;
  }
}

TEST(BodyBudgetTest, ManyThreadsNeverTakeMoreThanThePool) {
  BodyBudget budget(0, 1000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&budget] {
      std::size_t held = 0;
      for (int i = 0; i < 20'000; ++i) {
        budget.Resize(held, static_cast<std::size_t>((i * 37) % 300));
        EXPECT_LE(budget.SharedInUse(), 1000u);
      }
      budget.Resize(held, 0);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(budget.SharedInUse(), 0u);
}

}  // namespace
}  // namespace corvane
