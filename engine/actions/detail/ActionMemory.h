// The memory actions live in. A turn makes and drops thousands of them (each crush,
// fall and score label runs a few), nearly all of a handful of sizes, so a freed
// action's block is kept on a list of its size for the next one instead of going back
// to malloc. Lists are per thread and hold at most kKeptBlocks blocks of each size.
// Under AddressSanitizer every block goes to malloc and back, so it still sees a use
// after free.
#pragma once

#include <cstddef>

namespace tp::detail {

constexpr std::size_t kKeptBlocks = 2048;

void* takeActionBlock(std::size_t size);
void giveActionBlock(void* block, std::size_t size);

}  // namespace tp::detail
