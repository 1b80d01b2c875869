// Text helpers shared by the command line, the schema reader and the
// generator. Unicode questions (categories, white space, case mappings) are
// answered by vask's own Unicode 15.0 tables (base/unicode_tables.h).
#pragma once

#include <string>
#include <string_view>

namespace vask::text {

// Appends s written as a double-quoted Go string literal: printable
// characters (Unicode letters, marks, numbers, punctuation and symbols, and
// the ASCII blank) as they are, a quote and a backslash behind a backslash,
// the seven C control escapes, \xNN for other control characters, U+007F and
// bytes that are not UTF-8, and \uNNNN or \UNNNNNNNN for everything else. The
// literal is always valid Go and always on one line.
void appendGoQuoted(std::string& out, std::string_view s);
std::string goQuote(std::string_view s);

// Printable as Go means it: Unicode letters, marks, numbers, punctuation
// and symbols (categories L, M, N, P, S), and the ASCII blank.
bool isPrintable(char32_t r);

// The Unicode White_Space property (not U+200B, which is a format character).
bool isUnicodeSpace(char32_t r);

// s without the Unicode white space at either end.
std::string_view trimSpace(std::string_view s);

// Simple (one-to-one) Unicode case mappings of one character.
char32_t simpleUpper(char32_t r);
char32_t simpleLower(char32_t r);
char32_t simpleTitle(char32_t r);
// Letters: general category L.
bool isLetter(char32_t r);

// s with every character mapped to its simple lower case; bytes that are not
// UTF-8 stay as they are.
std::string toLower(std::string_view s);

}  // namespace vask::text
