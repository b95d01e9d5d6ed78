// RecycledMemory: the memory of the objects a game makes and drops by the thousand
// (actions, nodes: every crush, fall and score label makes a few), nearly all of a
// handful of sizes. A freed block is kept on a list of its size for the next object
// instead of going back to malloc. Lists are per thread and hold at most kKeptBlocks
// blocks of each size; blocks over 256 bytes always use malloc. Under AddressSanitizer
// every block goes to malloc and back, so it still sees a use after free.
#pragma once

#include <cstddef>

namespace tp {

constexpr std::size_t kKeptBlocks = 2048;

// `size` bytes; give them back with the same size.
void* takeRecycledBlock(std::size_t size);
void giveRecycledBlock(void* block, std::size_t size);

}  // namespace tp
