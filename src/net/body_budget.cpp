#include "net/body_budget.h"

namespace corvane {

bool BodyBudget::Resize(std::size_t& held, std::size_t wanted, BudgetDraw draw) {
  const std::size_t before = FromPool(held);
  const std::size_t after = FromPool(wanted);
  if (after <= before) {
    in_use_ -= before - after;
    held = wanted;
    return true;
  }
  const std::size_t more = after - before;
  // One count for all draws: a picture may not bring it into the part kept for pages, which
  // so stays free for them whatever the pictures hold.
  const std::size_t limit =
      draw == BudgetDraw::kWhole ? shared_bytes_ : shared_bytes_ - page_bytes_;
  std::size_t in_use = in_use_.load();
  do {
    if (more > limit || in_use > limit - more) return false;
  } while (!in_use_.compare_exchange_weak(in_use, in_use + more));
  held = wanted;
  return true;
}

}  // namespace corvane
