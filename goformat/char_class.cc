/*
 * Sorts characters into classes, settling ASCII by comparisons or a prebuilt table and asking the
 * Unicode tables about the rest.
 */
#include "goformat/char_class.h"

#include <array>
#include <string_view>

#include "base/text.h"
#include "base/unicode_tables.h"
#include "base/utf8.h"

namespace vask::goformat {

bool isLetter(int32_t ch) {
  // A negative ch also takes this branch and comes out false, so the cast below never sees one.
  if (ch < 0x80) return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
  return unicode::isLetter(unicode::category(static_cast<char32_t>(ch)));
}

bool isDigit(int32_t ch) {
  if (ch < 0x80) return isDecimal(ch);
  return unicode::category(static_cast<char32_t>(ch)) == unicode::Category::Nd;
}

bool isImportPathChar(char32_t r) {
  constexpr std::u32string_view kIllegal = U"!\"#$%&'()*,:;<=>?[\\]^`{|}\uFFFD";
  const auto allowed = [&](char32_t c) {
    return c != ' ' && text::isPrintable(c) && kIllegal.find(c) == std::u32string_view::npos;
  };
  // Every path has its ASCII characters looked up, once per import.
  static const std::array<bool, 128> kAscii = [&] {
    std::array<bool, 128> t{};
    for (char32_t c = 0; c < 128; ++c) t[c] = allowed(c);
    return t;
  }();
  return r < 128 ? kAscii[r] : allowed(r);
}

std::string describeRune(char32_t r) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  // The lowest digit comes first, so each goes in front: 0x301 gives 1, 01, 301, then is padded to
  // 0301. Zero skips this loop and becomes 0000 by padding alone.
  for (char32_t v = r; v != 0; v >>= 4) digits.insert(digits.begin(), kHex[v & 0xF]);
  while (digits.size() < 4) digits.insert(digits.begin(), '0');
  std::string out = "U+" + digits;
  if (text::isPrintable(r)) {
    out += " '";
    utf8::append(out, r);
    out += '\'';
  }
  return out;
}

}  // namespace vask::goformat
