// A bump allocator for the syntax tree: nodes are made together and die
// together, so they need no individual frees. Everything placed in it must be
// trivially destructible. A mark taken before some nodes are made lets them
// all go at once (rewind); the memory is then reused, not returned, so that
// an arena rewound after each declaration stays as large as the largest one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "goformat/block_memory.h"

// Under AddressSanitizer, memory of the arena that holds no live node is
// poisoned, so that a node used after its rewind is reported.
#if defined(__SANITIZE_ADDRESS__)
#define VASK_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASK_ARENA_ASAN 1
#endif
#endif
#ifdef VASK_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace vask::goformat {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    for (const Block& b : blocks_) unpoison(b.data.get(), b.size);
  }

  // Where the next allocation goes.
  struct Mark {
    size_t block = 0;
    std::byte* next = nullptr;
    size_t left = 0;
  };

  Mark mark() const { return Mark{block_, next_, left_}; }

  // Frees everything made since m was taken, which must be a mark of this
  // arena taken after any mark rewound to since.
  void rewind(const Mark& m) {
    if (next_ != nullptr) {
      // The memory from the mark on to where allocation had come.
      size_t first = m.block;
      if (m.next != nullptr) {
        poison(m.next, m.left);
        ++first;
      }
      for (size_t b = first; b <= block_; ++b) poison(blocks_[b].data.get(), blocks_[b].size);
    }
    block_ = m.block;
    next_ = m.next;
    left_ = m.left;
  }

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= kAlign);
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // A copy of items that lives as long as the arena.
  template <class T>
  std::span<T> copy(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= kAlign);
    if (items.empty()) return {};
    auto* p = static_cast<T*>(allocate(items.size_bytes(), alignof(T)));
    std::memcpy(p, items.data(), items.size_bytes());
    return {p, items.size()};
  }

  std::string_view copyString(std::string_view s) {
    if (s.empty()) return {};
    auto* p = static_cast<char*>(allocate(s.size(), 1));
    std::memcpy(p, s.data(), s.size());
    return {p, s.size()};
  }

 private:
  static constexpr size_t kAlign = 8;  // enough for every node
  static constexpr size_t kFirstBlock = size_t{1} << 16;

  struct Free {
    void operator()(std::byte* p) const { freeBlock(p); }
  };

  void* allocate(size_t size, size_t align) {
    (void)align;
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > left_) newBlock(size);
    void* p = next_;
    next_ += size;
    left_ -= size;
    unpoison(p, size);
    return p;
  }

  static void poison([[maybe_unused]] void* p, [[maybe_unused]] size_t size) {
#ifdef VASK_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(p, size);
#endif
  }
  static void unpoison([[maybe_unused]] void* p, [[maybe_unused]] size_t size) {
#ifdef VASK_ARENA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
  }

  // Moves on to the next block, which is one kept from before a rewind when
  // there is one that can hold size bytes; kept blocks are all free.
  void newBlock(size_t size) {
    const size_t next = next_ == nullptr ? 0 : block_ + 1;
    const auto at = blocks_.begin() + static_cast<std::ptrdiff_t>(next);
    if (next < blocks_.size() && blocks_[next].size < size) {
      unpoison(blocks_[next].data.get(), blocks_[next].size);
      blocks_.erase(at);
    }
    if (next == blocks_.size() || blocks_[next].size < size) addBlock(size, next);
    block_ = next;
    next_ = blocks_[next].data.get();
    left_ = blocks_[next].size;
  }

  // Blocks double in size; large ones are whole huge pages (block_memory.h).
  void addBlock(size_t size, size_t at) {
    size_t block = std::max(blockSize_, size);
    blockSize_ = std::min(blockSize_ * 2, 8 * kHugePage);
    if (block >= kHugePage) block = (block + kHugePage - 1) & ~(kHugePage - 1);
    void* p = allocateBlock(block);
    if (p == nullptr) throw std::bad_alloc();
    poison(p, block);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at),
                   Block{std::unique_ptr<std::byte, Free>(static_cast<std::byte*>(p)), block});
  }

  struct Block {
    std::unique_ptr<std::byte, Free> data;
    size_t size;
  };

  std::vector<Block> blocks_;
  size_t block_ = 0;  // index of the block in use
  std::byte* next_ = nullptr;
  size_t left_ = 0;
  size_t blockSize_ = kFirstBlock;
};

}  // namespace vask::goformat
