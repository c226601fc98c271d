#include "app/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvane {

bool KeepLargeBlocksInOwnMappings() {
#if defined(__GLIBC__)
  // Setting the threshold explicitly also turns off its adjustment at run time.
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes)) == 1;
#else
  return false;
#endif
}

bool BoundThreadHeaps() {
#if defined(__GLIBC__)
  return mallopt(M_ARENA_MAX, kThreadHeaps) == 1;
#else
  return false;
#endif
}

bool TuneHeap() {
  const bool own_mappings = KeepLargeBlocksInOwnMappings();
  const bool bounded = BoundThreadHeaps();
  return own_mappings && bounded;
}

}  // namespace corvane
