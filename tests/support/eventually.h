// Waiting in a test for something another thread does that sends no signal (a server's counter, a
// file appearing): the condition is checked until it holds, the bound only guards against a hang,
// so a loaded machine slows the test down without failing it.
#pragma once

#include <chrono>
#include <thread>

namespace corvane::testing_support {

// Checks `done` until it returns true; false only when a minute passed without it.
template <typename Predicate>
bool Eventually(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace corvane::testing_support
