// How a long-running process's heap treats large blocks (page bodies, pictures, window images).
#pragma once

#include <cstddef>

namespace corvane {

// Blocks of this many bytes and more get a mapping of their own, which goes back to the system
// as soon as the block is freed.
inline constexpr std::size_t kOwnMappingBytes = 128 * 1024;

// Fixes the C library's threshold for giving a block its own mapping at kOwnMappingBytes. Left
// alone, the library raises the threshold each time it frees such a block, so later large
// blocks are carved from the per-thread heaps, and the small objects that settle between them
// keep those heaps from shrinking: resident memory then grows with every round of work.
// Returns false where the C library has no such setting or refuses it.
bool KeepLargeBlocksInOwnMappings();

// The above, first thing in main, before any thread starts. Returns false when it failed.
bool TuneHeap();

}  // namespace corvane
