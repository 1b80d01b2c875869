/*
 * Small blocks come from malloc and large ones from aligned_alloc, so a single free releases
 * either kind without knowing its size.
 */
#include <cstdlib>

#include "goformat/block_memory.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace vask::goformat {

void* allocateBlock(size_t size) {
  if (size < kHugePage) return std::malloc(size);
  void* p = std::aligned_alloc(kHugePage, size);
#ifdef MADV_HUGEPAGE
  if (p != nullptr) madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

void freeBlock(void* block) { std::free(block); }

}  // namespace vask::goformat
