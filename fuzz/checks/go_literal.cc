#include "fuzz/checks/go_literal.h"

#include <vector>

#include "fuzz/checks/code_points.h"

namespace vask::fuzz {
namespace {

int hexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Reads `digits` digits of `base` from chars[at]; -1 when one is missing.
long readNumber(const std::vector<char32_t>& chars, size_t at, int digits, int base) {
  long value = 0;
  for (int k = 0; k < digits; ++k) {
    if (at + k >= chars.size()) return -1;
    const int d = hexValue(chars[at + k]);
    if (d < 0 || d >= base) return -1;
    value = value * base + d;
  }
  return value;
}

}  // namespace

// The source must be UTF-8 without NUL or byte-order mark; inside the quotes
// any character but a line feed, a bare quote or a bare backslash stands for
// itself, and the escapes are \a \b \f \n \r \t \v \\ \", three octal
// digits or \x and two hex digits for one byte (octal at most 255), and \u
// with four or \U with eight hex digits for a code point that is neither a
// surrogate nor above U+10FFFF.
DecodedLiteral decodeGoStringLiteral(std::string_view literal) {
  DecodedLiteral result;
  std::vector<char32_t> chars;
  if (!decodeStrict(literal, chars)) return {"", "not valid UTF-8"};
  if (chars.size() < 2 || chars.front() != '"' || chars.back() != '"') return {"", "not between double quotes"};
  const size_t end = chars.size() - 1;
  for (size_t i = 1; i < end;) {
    const char32_t c = chars[i];
    if (c == 0) return {"", "NUL character"};
    if (c == 0xFEFF) return {"", "byte-order mark"};
    if (c == '\n') return {"", "line feed"};
    if (c == '"') return {"", "bare double quote inside"};
    if (c != '\\') {
      appendUtf8(result.value, c);
      ++i;
      continue;
    }
    if (i + 1 >= end) return {"", "backslash before the closing quote"};
    const char32_t e = chars[i + 1];
    static constexpr std::string_view kSimple = "abfnrtv\\\"";
    static constexpr std::string_view kSimpleValues = "\a\b\f\n\r\t\v\\\"";
    if (e < 0x80 && kSimple.find(static_cast<char>(e)) != std::string_view::npos) {
      result.value += kSimpleValues[kSimple.find(static_cast<char>(e))];
      i += 2;
      continue;
    }
    long value;
    if (e >= '0' && e <= '7') {
      value = readNumber(chars, i + 1, 3, 8);
      if (value < 0 || value > 255) return {"", "bad octal escape"};
      result.value += static_cast<char>(value);
      i += 4;
    } else if (e == 'x') {
      value = readNumber(chars, i + 2, 2, 16);
      if (value < 0) return {"", "bad \\x escape"};
      result.value += static_cast<char>(value);
      i += 4;
    } else if (e == 'u' || e == 'U') {
      const int digits = e == 'u' ? 4 : 8;
      value = readNumber(chars, i + 2, digits, 16);
      if (value < 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return {"", "bad \\u or \\U escape"};
      }
      appendUtf8(result.value, static_cast<char32_t>(value));
      i += 2 + digits;
    } else {
      return {"", "unknown escape"};
    }
    if (i > end) return {"", "escape runs into the closing quote"};
  }
  return result;
}

}  // namespace vask::fuzz
