#include "net/body_budget.h"

namespace corvane {

bool BodyBudget::Resize(std::size_t& held, std::size_t wanted) {
  const std::size_t before = FromPool(held);
  const std::size_t after = FromPool(wanted);
  if (after <= before) {
    in_use_ -= before - after;
    held = wanted;
    return true;
  }
  const std::size_t more = after - before;
  std::size_t in_use = in_use_.load();
  do {
    if (more > shared_bytes_ || in_use > shared_bytes_ - more) return false;
  } while (!in_use_.compare_exchange_weak(in_use, in_use + more));
  held = wanted;
  return true;
}

}  // namespace corvane
