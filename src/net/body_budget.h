// One memory budget for the answer bodies of every transfer in flight on an engine, so that many
// endless or huge answers at once cannot take the machine's memory: each body may always hold a
// small share of its own, and draws what it needs beyond that from one pool that all share. A
// share of the pool is kept for pages: pictures, however many are in flight, never take it.
#pragma once

#include <atomic>
#include <cstddef>

namespace corvane {

// Which part of the pool a body may draw from.
enum class BudgetDraw {
  kWhole,         // pages, look-ups, files: the whole pool
  kOutsidePages,  // pictures: the pool but for the part kept for pages
};

class BodyBudget {
 public:
  // `own_bytes`: what each body may hold whatever the others hold; `shared_bytes`: the pool the
  // bodies draw from beyond that, of which `page_bytes` only kWhole draws may use. With at most N
  // bodies at once, they hold at most N * own_bytes + shared_bytes together.
  BodyBudget(std::size_t own_bytes, std::size_t shared_bytes, std::size_t page_bytes = 0)
      : own_bytes_(own_bytes),
        shared_bytes_(shared_bytes),
        page_bytes_(page_bytes < shared_bytes ? page_bytes : shared_bytes) {}
  BodyBudget(const BodyBudget&) = delete;
  BodyBudget& operator=(const BodyBudget&) = delete;

  // Moves a body's holding from `held` to `wanted` bytes (more or fewer). Returns false, and
  // leaves `held` as it was, when the pool (the part of it that `draw` may use) cannot give what
  // a larger holding needs. Any thread.
  bool Resize(std::size_t& held, std::size_t wanted, BudgetDraw draw = BudgetDraw::kWhole);

  // Bytes drawn from the pool now (for tests and measures).
  std::size_t SharedInUse() const { return in_use_.load(); }
  std::size_t own_bytes() const { return own_bytes_; }
  std::size_t shared_bytes() const { return shared_bytes_; }

 private:
  std::size_t FromPool(std::size_t held) const { return held > own_bytes_ ? held - own_bytes_ : 0; }

  const std::size_t own_bytes_;
  const std::size_t shared_bytes_;
  const std::size_t page_bytes_;
  std::atomic<std::size_t> in_use_{0};
};

}  // namespace corvane
