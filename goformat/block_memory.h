// The memory of the arena's blocks, from the system's allocator. Large blocks
// are aligned to huge pages and asked to be backed by them where the system
// offers that, which spares a big syntax tree most of its page faults. Each
// platform has its own file (block_memory_posix.cc, block_memory_windows.cc).
#pragma once

#include <cstddef>

namespace vask::goformat {

// Size of the pages that large blocks are aligned to and rounded up to.
inline constexpr size_t kHugePage = size_t{1} << 21;

// size bytes, aligned to at least 8; a size of kHugePage or more must be a
// multiple of it and gets that alignment. Null when memory is out.
void* allocateBlock(size_t size);

// Returns a block of allocateBlock's.
void freeBlock(void* block);

}  // namespace vask::goformat
