// Strict UTF-8 decoding and encoding for the checks, written apart from
// base/utf8 (by the table of well-formed byte sequences of the Unicode
// Standard), so that a fault there cannot hide itself in a check.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vask::fuzz {

// The code points of s, or nothing when s is not valid UTF-8 (overlong
// forms, surrogates and values above U+10FFFF included).
bool decodeStrict(std::string_view s, std::vector<char32_t>& out);

// Appends the UTF-8 form of c, a code point that is not a surrogate.
void appendUtf8(std::string& out, char32_t c);

// s with every byte outside printable ASCII written as \xNN, for messages.
std::string describe(std::string_view s);

}  // namespace vask::fuzz
