#include "cmd/parse/invalid_bytes.h"

#include <cstdint>
#include <cstring>

#include "base/utf8.h"

namespace vask {
namespace {

// Length of the ASCII run that starts at s[i]. Dumps are mostly ASCII, so
// the run is skipped eight bytes at a time.
size_t asciiRun(std::string_view s, size_t i) {
  const size_t start = i;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  while (s.size() - i >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, sizeof word);
    if ((word & kHighBits) != 0) break;
    i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i - start;
}

}  // namespace

size_t firstInvalidByte(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    i += asciiRun(s, i);
    if (i == s.size()) break;
    const utf8::Decoded d = utf8::decode(s, i);
    if (!d.valid) return i;
    i += d.size;
  }
  return std::string_view::npos;
}

std::string replaceInvalidBytes(std::string_view s, std::string_view with) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t run = asciiRun(s, i);
    out.append(s, i, run);
    i += run;
    if (i == s.size()) break;
    const utf8::Decoded d = utf8::decode(s, i);
    if (d.valid) {
      out.append(s, i, d.size);
    } else {
      out.append(with);
    }
    i += d.size;
  }
  return out;
}

}  // namespace vask
