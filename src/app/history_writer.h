// A thread of its own for price-history writes, so that a program can end without waiting for a
// write held up on the file's lock by another program.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace corvane {

// Runs history writes one after the other on its own thread. Each job gets a stop token: once
// the writer is stopping, a job must wait for no lock (AppendToHistory's `stop`).
class HistoryWriter {
 public:
  using Job = std::function<void(std::stop_token)>;

  HistoryWriter();
  // Stops (as Stop()) and waits for the jobs left, which by then wait for no lock.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  // Queues `job` to run after the ones before it.
  void Add(Job job);

  // From now on jobs wait for no lock: a write that would have to is rolled back. Jobs still
  // run, so that what can be written at once is.
  void Stop();

 private:
  void Run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any added_;
  std::deque<Job> jobs_;
  std::jthread thread_;  // last: it starts once the queue exists, and is joined first
};

}  // namespace corvane
