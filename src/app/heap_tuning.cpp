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

bool TuneHeap() {
  return KeepLargeBlocksInOwnMappings();
}

}  // namespace corvane
