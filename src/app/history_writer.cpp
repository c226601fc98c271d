#include "app/history_writer.h"

#include <utility>

namespace corvane {

HistoryWriter::HistoryWriter() : thread_([this](std::stop_token stop) { Run(std::move(stop)); }) {}

HistoryWriter::~HistoryWriter() {
  Stop();
  thread_.join();
}

void HistoryWriter::Add(Job job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  added_.notify_one();
}

void HistoryWriter::Stop() {
  thread_.request_stop();
}

void HistoryWriter::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Wakes for a new job or for the stop; once stopping, the jobs left still run, without waits.
    added_.wait(lock, stop, [this] { return !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job(stop);
    lock.lock();
  }
}

}  // namespace corvane
