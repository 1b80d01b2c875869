/*
 * Decodes UTF-8 through ICU and renders raw bytes readably for the checks' messages.
 */
#include "fuzz/checks/code_points.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace vask::fuzz {

bool decodeStrict(std::string_view s, std::vector<char32_t>& out) {
  out.clear();
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  const auto length = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // U8_NEXT moves i past the bytes it read, hence no increment in the loop, and makes c negative
    // on an ill-formed sequence.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
    out.push_back(static_cast<char32_t>(c));
  }
  return true;
}

std::string describe(std::string_view s) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : s) {
    // Where char is signed, bytes from 0x80 up would be negative and b >> 4 no valid index; 0xE9
    // becomes \xe9.
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out + "\"";
}

}  // namespace vask::fuzz
