/*
 * Decodes UTF-8 strictly into code points, encodes code points back, and renders arbitrary bytes
 * as printable ASCII. The functions share no state. Encoding each code point of a text that
 * decodeStrict accepted restores its bytes, while appendUtf8 leaves the range of its argument to
 * the caller.
 */
#include "fuzz/checks/code_points.h"

#include <cstdint>

namespace vask::fuzz {

// Each lead byte allows its continuation bytes' values only in a range that
// leaves out overlong forms, surrogates and values above U+10FFFF: the
// second byte's bounds are narrower after E0, ED, F0 and F4.
bool decodeStrict(std::string_view s, std::vector<char32_t>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    char32_t c = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2, c = b0 & 0x1FU;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3, c = b0 & 0x0FU;
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4, c = b0 & 0x07U;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else {
      // A continuation byte without a lead, C0, C1 and F5 upwards end here; out keeps what was
      // decoded before.
      return false;
    }
    // Must precede the loop, which reads s[i + k] without a bounds check.
    if (s.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto b = static_cast<uint8_t>(s[i + k]);
      if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return false;
      // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      c = (c << 6) | (b & 0x3FU);
    }
    out.push_back(c);
    i += length;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  // Number of continuation bytes: 2 for U+20AC, so the lead is E0 | 2 = E2.
  const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  constexpr uint8_t kLead[] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLead[tail] | (c >> (6 * tail)));
  for (int k = tail - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

std::string describe(std::string_view s) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    // Escaping the quote and backslash too keeps the result unambiguous.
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
