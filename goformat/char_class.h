// Character classes of the Go lexical grammar. Go's white space is only the
// four ASCII characters blank, tab, carriage return and line feed; letters
// and digits go by Unicode general category, from vask's own Unicode 15.0
// tables (a newer version than some Go releases know, so a few recent
// letters count as letters here where an old gofmt calls them illegal
// characters).
#pragma once

#include <cstdint>
#include <string>

namespace vask::goformat {

// Letters start and continue identifiers: ASCII letters, '_', category L.
bool isLetter(int32_t ch);
// Digits continue identifiers: category Nd (ASCII 0-9 among them).
bool isDigit(int32_t ch);
inline bool isDecimal(int32_t ch) { return ch >= '0' && ch <= '9'; }
inline bool isHex(int32_t ch) { return isDecimal(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }

// Allowed in an import path: printable, not a space, and none of
// !"#$%&'()*,:;<=>?[\]^`{|} nor U+FFFD.
bool isImportPathChar(char32_t r);

// "U+0301 '́'": the code point, then the character itself when printable.
std::string describeRune(char32_t r);

}  // namespace vask::goformat
