// MemoryPolicy: how the process asks the C library to treat large blocks.
//
// Decoded pictures (a few MB each) come and go with every screen, on the decode
// workers and the main thread. glibc raises its threshold for giving a block pages
// of its own each time such a block is freed, so the next screen's pictures land
// in the threads' pools, which keep the pages after they are freed: the memory a
// screen held stays with the process. A fixed threshold gives every large block
// its own pages, returned as soon as it is freed. Threads share a few pools.
// Elsewhere this does nothing.
#pragma once

#include <cstddef>

namespace tp {

// Blocks of at least this many bytes get pages of their own.
constexpr std::size_t kOwnPagesFrom = 256 * 1024;

// Call once at start-up, before any thread allocates. False where the allocator
// has no such setting; nothing is lost then but the memory this would return.
bool returnLargeBlocksWhenFreed();

// At most this many pools for all the threads: glibc gives each thread that allocates a pool
// of its own (up to eight a core), and a GL driver's dozen threads and the decode workers each
// keep their freed blocks apart from the rest, 1 to 4 MB more by the time a level plays.
constexpr int kThreadPools = 2;

// Call once at start-up, before the threads start. False where the allocator has no such
// setting.
bool shareThreadPools();

}  // namespace tp
