#include "text/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace corvane {
namespace {

constexpr std::uintptr_t kLargePage = 2 << 20;
// Below this the ordinary pages are cheap enough.
constexpr std::size_t kLargeRoom = 4 << 20;

}  // namespace

void ResizeLarge(std::string& s, std::size_t size) {
  if (size > s.capacity() && size - s.size() >= kLargeRoom) {
    s.reserve(size);
    // Only whole large pages inside the new block can be backed so; the advice is a hint, and
    // a system that ignores it leaves the ordinary pages.
    const auto from = reinterpret_cast<std::uintptr_t>(s.data() + s.size());
    const auto to = reinterpret_cast<std::uintptr_t>(s.data() + size);
    const std::uintptr_t first = (from + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = to & ~(kLargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  s.resize(size);
}

}  // namespace corvane
