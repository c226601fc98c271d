/*
 * Counts the running requests and lowers the pace on each refusal.
 */
#include "net/batch_pace.h"

#include <algorithm>

namespace corvane {

bool IsRefusal(FetchError error, long status) {
  return error == FetchError::kBusy ||
         (error == FetchError::kNone && (status == 429 || status == 503));
}

BatchPace::BatchPace(std::size_t at_once) : at_once_(std::max<std::size_t>(1, at_once)) {}

void BatchPace::Ended(bool refused) {
  if (running_ > 0) --running_;
  if (!refused) return;
  if (at_once_ == 1) {
    stopped_ = true;
    return;
  }
  // Integer halving: 6 gives 3, then 1, and a refusal at 1 stops the batch.
  at_once_ /= 2;
}

}  // namespace corvane
