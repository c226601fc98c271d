// Large blocks keep their own mappings after one of their size has been freed, so that a
// long-running program gives the memory of its page bodies and pictures back to the system; and
// its many threads share a few heaps.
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

// The heaps the C library keeps, by its own report.
int HeapCount() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* report = open_memstream(&text, &size);
  if (report == nullptr) return -1;
  malloc_info(0, report);
  std::fclose(report);
  int count = 0;
  for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++count;
  std::free(text);
  return count;
}

// True when threads that allocate at the same time end up in no more than kThreadHeaps heaps;
// says on standard error how many there were otherwise.
bool ThreadsShareBoundedHeaps() {
  if (!BoundThreadHeaps()) return false;
  // Each thread holds a block while the others take theirs, so that none can borrow the heap
  // of a thread that has finished.
  constexpr int kThreads = 8;
  std::mutex mutex;
  std::condition_variable all_in;
  int holding = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      void* volatile block = std::malloc(64);
      std::unique_lock lock(mutex);
      if (++holding == kThreads) all_in.notify_all();
      all_in.wait(lock, [&] { return holding == kThreads; });
      std::free(block);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const int heaps = HeapCount();
  if (heaps < 1 || heaps > kThreadHeaps) {
    std::fprintf(stderr, "%d threads left %d heaps\n", kThreads, heaps);
    return false;
  }
  return true;
}

TEST(HeapTuningTest, ALargeBlockAfterAFreedOneOfItsSizeGetsItsOwnMapping) {
  if (kSanitizerHeap) GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
  // A fresh process, whose heap holds no free blocks that earlier tests left behind.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(LargeBlocksGetOwnMappings() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(HeapTuningTest, ThreadsAllocatingAtOnceShareTheBoundedHeaps) {
  if (kSanitizerHeap) GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
  // A fresh process, in which no thread has made a heap yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ThreadsShareBoundedHeaps() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvane
