#include "engine/base/RecycledMemory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <vector>

namespace {

using tp::giveRecycledBlock;
using tp::takeRecycledBlock;

// Every block holds the size asked for, fresh or taken again from a list, whatever
// size last used it; and blocks live at once never share a byte.
TEST(RecycledMemory, EveryBlockHoldsItsSizeFreshOrRecycled) {
    constexpr std::size_t kLargest = 320;  // past the largest kept size
    for (int round = 0; round < 2; ++round) {
        std::vector<void*> live;
        for (std::size_t size = 1; size <= kLargest; ++size) {
            void* block = takeRecycledBlock(size);
            ASSERT_NE(block, nullptr);
            EXPECT_GE(malloc_usable_size(block), size) << size << " bytes, round " << round;
            std::memset(block, static_cast<int>(size), size);
            live.push_back(block);
        }
        for (std::size_t size = 1; size <= kLargest; ++size) {
            const auto* bytes = static_cast<const unsigned char*>(live[size - 1]);
            for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], static_cast<unsigned char>(size)) << size;
        }
        // Given back largest first, so the next round takes each size from a block a
        // neighbouring size left.
        for (std::size_t size = kLargest; size >= 1; --size) giveRecycledBlock(live[size - 1], size);
    }
}

}  // namespace
