#include "engine/platform/MemoryPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>  // mallopt, M_MMAP_THRESHOLD, M_ARENA_MAX
#endif

namespace tp {

bool returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // An allocator in glibc's place (a sanitizer's) declines; it then keeps its own ways.
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesFrom)) == 1;
#else
    return false;
#endif
}

bool shareThreadPools() {
#if defined(__GLIBC__)
    return mallopt(M_ARENA_MAX, kThreadPools) == 1;
#else
    return false;
#endif
}

}  // namespace tp
