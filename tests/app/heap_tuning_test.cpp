// Large blocks keep their own mappings after one of their size has been freed, so that a
// long-running program gives the memory of its page bodies and pictures back to the system.
#include <gtest/gtest.h>
#include <malloc.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "app/heap_tuning.h"

namespace corvane {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerHeap = true;
#else
constexpr bool kSanitizerHeap = false;
#endif
#else
constexpr bool kSanitizerHeap = false;
#endif

// Bytes in blocks that have mappings of their own, by the C library's count.
std::size_t OwnMappingBytes() {
  return mallinfo2().hblkhd;
}

// True when each large block, asked for right after one of its size was freed, gets a mapping
// of its own and gives it back when freed; says on standard error which size did not.
bool LargeBlocksGetOwnMappings() {
  if (!KeepLargeBlocksInOwnMappings()) return false;
  bool ok = true;
  for (const std::size_t size :
       {std::size_t{512} << 10, std::size_t{1} << 20, std::size_t{6} << 20}) {
    // Left to itself the library would now raise its threshold above `size`.
    void* volatile freed = std::malloc(size);
    if (freed == nullptr) return false;
    std::memset(freed, 1, size);
    std::free(freed);

    const std::size_t before = OwnMappingBytes();
    void* volatile block = std::malloc(size);
    if (block == nullptr) return false;
    std::memset(block, 1, size);
    const std::size_t held = OwnMappingBytes();
    std::free(block);
    if (held < before + size || OwnMappingBytes() != before) {
      std::fprintf(stderr, "a block of %zu bytes came from a shared heap\n", size);
      ok = false;
    }
  }
  return ok;
}

TEST(HeapTuningTest, ALargeBlockAfterAFreedOneOfItsSizeGetsItsOwnMapping) {
  if (kSanitizerHeap) GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
  // A fresh process, whose heap holds no free blocks that earlier tests left behind.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(LargeBlocksGetOwnMappings() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvane
