#include "base/leftover_names.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/utf8.h"

namespace vask::fs::leftovers {
namespace {

constexpr size_t kNameMax = 255;
constexpr size_t kKeptOfLongName = 200;

// The length of s by rule, and in kept the bytes of its longest prefix that
// measures at most limit.
size_t measure(std::string_view s, NameRule rule, size_t limit, size_t& kept) {
  if (rule == NameRule::Bytes) {
    kept = std::min(s.size(), limit);
    return s.size();
  }
  size_t length = 0;
  kept = 0;
  for (size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    length += d.valid ? d.size : 3;  // U+FFFD in UTF-8
    i += d.size;
    if (length <= limit) kept = i;
  }
  return length;
}

}  // namespace

std::string hiddenName(std::string_view target, std::string_view suffix, NameRule rule) {
  size_t kept = 0;
  if (1 + measure(target, rule, kKeptOfLongName, kept) + suffix.size() <= kNameMax)
    return "." + std::string(target) + std::string(suffix);
  // The hash (64-bit FNV-1a) tells apart the long names of one prefix.
  uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char c : target) hash = (hash ^ c) * 1099511628211ULL;
  char hex[24];
  std::snprintf(hex, sizeof hex, ".%016llx", static_cast<unsigned long long>(hash));
  return "." + std::string(target.substr(0, kept)) + hex + std::string(suffix);
}

std::string newName(const std::string& target) { return hiddenName(target, ".vask-new", kPlatformRule); }

std::string copyName(const std::string& target) { return hiddenName(target, ".vask-old", kPlatformRule); }

}  // namespace vask::fs::leftovers
