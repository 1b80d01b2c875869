// A bump allocator for the syntax tree: nodes of one source text are made
// together and die together, so they need no individual frees. Everything
// placed in it must be trivially destructible.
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

namespace vask::goformat {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // A copy of items that lives as long as the arena.
  template <class T>
  std::span<T> copy(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T>);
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
  void* allocate(size_t size, size_t align) {
    size_t pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
    if (next_ == nullptr || pad + size > left_) {
      size_t block = std::max(size + align, blockSize_);
      blockSize_ = std::min<size_t>(blockSize_ * 2, size_t{1} << 24);
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(block));
      next_ = blocks_.back().get();
      left_ = block;
      pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
    }
    void* p = next_ + pad;
    next_ += pad + size;
    left_ -= pad + size;
    return p;
  }

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
  size_t blockSize_ = size_t{1} << 14;
};

}  // namespace vask::goformat
