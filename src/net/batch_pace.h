// The pace of a batch of requests to one site (the coupon look-ups of a page): how many run at
// once. It starts at what a browser opens to a host and halves at every refusal (429 or 503, what
// the transfer engine could not wait out), down to one at a time; a refusal while only one runs
// at a time stops the batch, and what it had not started is not done. Nothing is sent twice here:
// the engine waits out a short Retry-After once, and that is the only repeat.
#pragma once

#include <cstddef>

#include "net/fetch.h"

namespace corvane {

// Look-ups of a batch at once to begin with: what a browser opens to a host.
inline constexpr std::size_t kBatchAtOnce = 6;

// True when an answer is a site's refusal: kBusy, or a 429 or 503 status.
bool IsRefusal(FetchError error, long status);

class BatchPace {
 public:
  // At most `at_once` at a time to begin with (at least one).
  explicit BatchPace(std::size_t at_once = kBatchAtOnce);

  // True when one more request may start now: the batch has not stopped and fewer than the pace
  // allows are running. The caller that starts one calls Started.
  bool MayStart() const { return !stopped_ && running_ < at_once_; }
  void Started() { ++running_; }
  // A request that started has ended; `refused` as IsRefusal says of its answer.
  void Ended(bool refused);

  // True once a refusal came while one ran at a time: nothing more starts.
  bool stopped() const { return stopped_; }
  std::size_t at_once() const { return at_once_; }
  std::size_t running() const { return running_; }

 private:
  std::size_t at_once_;
  std::size_t running_ = 0;
  bool stopped_ = false;
};

}  // namespace corvane
