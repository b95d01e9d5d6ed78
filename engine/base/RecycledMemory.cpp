// Free lists by size, 16 bytes apart up to 256; larger actions use malloc alone.
#include "engine/base/RecycledMemory.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TP_BLOCKS_KEPT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TP_BLOCKS_KEPT 0
#endif
#endif
#ifndef TP_BLOCKS_KEPT
#define TP_BLOCKS_KEPT 1
#endif

namespace tp {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kSizes = 16;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so it needs no destruction: a thread's kept blocks simply stay with the
// process (an object freed during exit finds the lists still there).
struct FreeLists {
    FreeBlock* head[kSizes];
    std::size_t count[kSizes];
};

thread_local FreeLists lists{};

// The list of blocks of `size` bytes, rounded up to the grain; kSizes when too large.
std::size_t sizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* takeRecycledBlock(std::size_t size) {
    const std::size_t k = sizeClass(size);
    if (!TP_BLOCKS_KEPT || k >= kSizes) return ::operator new(size);
    if (FreeBlock* block = lists.head[k]) {
        lists.head[k] = block->next;
        --lists.count[k];
        return block;
    }
    return ::operator new((k + 1) * kGrain);
}

void giveRecycledBlock(void* block, std::size_t size) {
    const std::size_t k = sizeClass(size);
    if (!TP_BLOCKS_KEPT || k >= kSizes) {
        ::operator delete(block);
        return;
    }
    if (lists.count[k] >= kKeptBlocks) {
        ::operator delete(block);
        return;
    }
    auto* kept = static_cast<FreeBlock*>(block);
    kept->next = lists.head[k];
    lists.head[k] = kept;
    ++lists.count[k];
}

}  // namespace tp
