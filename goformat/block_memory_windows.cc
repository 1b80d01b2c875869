#include <malloc.h>

#include "goformat/block_memory.h"

namespace vask::goformat {

// The C runtime of Windows has no aligned_alloc: its aligned blocks come from
// _aligned_malloc and go back through _aligned_free, so every block is made
// that way. Windows gives large pages to privileged processes only; there is
// no hint to give.
void* allocateBlock(size_t size) { return _aligned_malloc(size, size < kHugePage ? 16 : kHugePage); }

void freeBlock(void* block) { _aligned_free(block); }

}  // namespace vask::goformat
