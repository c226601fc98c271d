#include "text/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace corvane {
namespace {

constexpr std::uintptr_t kLargePage = 2 << 20;
constexpr std::uintptr_t kPage = 4 << 10;
// madvise's request to back a range with pages that can be written (Linux 5.14 on).
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif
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
    // The new room is then backed in one call rather than by a fault for each page as it is
    // first written, which costs far more on a virtual machine. Also a hint: an older system
    // refuses it, and the pages come by faults as before.
    const std::uintptr_t page_from = (from + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t page_to = to & ~(kPage - 1);
    if (page_to > page_from) {
      madvise(reinterpret_cast<void*>(page_from), page_to - page_from, kPopulateWrite);
    }
  }
  s.resize(size);
}

}  // namespace corvane
