// Strict UTF-8 decoding, one character at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vask::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t rune;  // the character, or kReplacement for an invalid byte
  size_t size;    // bytes taken: 1 to 4; always 1 for an invalid byte
  bool valid;
};

// Decodes the character that starts at s[i] (i < s.size()). Validity is that
// of UTF-8 proper: overlong forms, surrogates, code points above U+10FFFF and
// truncated sequences are invalid, and then only the first byte is taken, so
// every offending byte counts as one character of its own.
Decoded decode(std::string_view s, size_t i);

// Appends the UTF-8 form of r (a valid code point) to out.
void append(std::string& out, char32_t r);

// True when the whole text is valid UTF-8.
bool isValid(std::string_view s);

// Number of characters, an invalid byte counting as one.
size_t runeCount(std::string_view s);

}  // namespace vask::utf8
