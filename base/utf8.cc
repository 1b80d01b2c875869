/*
 * Converts between UTF-8 bytes and code points. decode() accepts only well-formed sequences and
 * reports anything else as one bad byte; isValid() and runeCount() walk a string by the size it
 * returns. append() is the reverse but checks nothing: a surrogate passed to it comes out as bytes
 * that decode() rejects.
 */
#include "base/utf8.h"

namespace vask::utf8 {

Decoded decode(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  constexpr Decoded bad{kReplacement, 1, false};

  size_t need;
  char32_t r;
  // The allowed range of the second byte narrows for the first bytes whose
  // sequences would otherwise be overlong, surrogates or beyond U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, r = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, r = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, r = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return bad;
  }
  // i must be below s.size(), or this subtraction wraps around.
  if (s.size() - i - 1 < need) return bad;
  for (size_t k = 1; k <= need; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return bad;
    // For E2 82 AC, r goes from 0x2 to 0x82 to 0x20AC.
    r = (r << 6) | (b & 0x3F);
  }
  return {r, need + 1, true};
}

void append(std::string& out, char32_t r) {
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

bool isValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const Decoded d = decode(s, i);
    if (!d.valid) return false;
    i += d.size;
  }
  return true;
}

size_t runeCount(std::string_view s) {
  size_t n = 0;
  // Each bad byte counts as one, so the cut-off sequence E2 82 adds two.
  for (size_t i = 0; i < s.size(); i += decode(s, i).size) ++n;
  return n;
}

}  // namespace vask::utf8
