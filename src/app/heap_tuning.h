// How a long-running process's heap treats large blocks (page bodies, pictures, window images)
// and the heaps of its many threads.
#pragma once

#include <cstddef>

namespace corvane {

// Blocks of this many bytes and more get a mapping of their own, which goes back to the system
// as soon as the block is freed.
inline constexpr std::size_t kOwnMappingBytes = 128 * 1024;

// The threads share at most this many heaps, the main thread's included.
inline constexpr int kThreadHeaps = 2;

// Fixes the C library's threshold for giving a block its own mapping at kOwnMappingBytes. Left
// alone, the library raises the threshold each time it frees such a block, so later large
// blocks are carved from the per-thread heaps, and the small objects that settle between them
// keep those heaps from shrinking: resident memory then grows with every round of work.
// Returns false where the C library has no such setting or refuses it.
bool KeepLargeBlocksInOwnMappings();

// Bounds the heaps that threads allocate from at kThreadHeaps. Left alone, the library gives
// threads up to eight heaps per processor core; the program's dozens of threads, which mostly
// wait on the network, then spread a search's short-lived blocks over many heaps, and the
// memory each heap once touched stays resident, where a few shared heaps would reuse it.
// Returns false where the C library has no such setting or refuses it.
bool BoundThreadHeaps();

// Both of the above. Call it first thing in main, before any thread starts. Returns false when
// either setting failed.
bool TuneHeap();

}  // namespace corvane
