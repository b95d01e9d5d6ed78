#include "engine/platform/MemoryPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>  // mallopt, M_MMAP_THRESHOLD
#endif

#include "engine/base/Log.h"

namespace tp {

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesFrom)) != 1)
        logError("memory: the C library refused a threshold of %zu bytes for large blocks", kOwnPagesFrom);
#endif
}

}  // namespace tp
