// A bump allocator for the syntax tree: nodes of one source text are made
// together and die together, so they need no individual frees. Everything
// placed in it must be trivially destructible.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vask::goformat {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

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
  // Blocks small enough for the allocator to reuse rather than map afresh.
  static constexpr size_t kBlockSize = size_t{1} << 16;

  void* allocate(size_t size, size_t align) {
    (void)align;
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > left_) {
      if (size > kBlockSize / 4) {
        // A large list gets a block of its own; the current one stays.
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        return blocks_.back().get();
      }
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockSize));
      next_ = blocks_.back().get();
      left_ = kBlockSize;
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
};

}  // namespace vask::goformat
