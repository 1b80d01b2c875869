// The parts of the lexer that read identifiers, numbers, strings and rune
// literals, with the error messages of Go's scanner.
#include <string>

#include "goformat/char_class.h"
#include "goformat/scanner.h"

namespace vask::goformat {
namespace {

// Setting bit 0x20 folds 'X' to 'x' and leaves digits and -1 as they are, so the end of the text
// matches no letter.
int32_t lower(int32_t ch) { return ch | ('a' - 'A'); }

std::string literalName(char prefix) {
  switch (prefix) {
    case 'x':
      return "hexadecimal literal";
    case 'o':
    case '0':
      return "octal literal";
    case 'b':
      return "binary literal";
    default:
      return "decimal literal";
  }
}

std::string quoted(char c) { return std::string{'\'', c, '\''}; }

// The index of the first '_' in a number that does not stand between two
// digits (a base prefix counts as a digit), or -1.
int invalidSeparator(std::string_view x) {
  int32_t x1 = ' ';  // the prefix letter; only 'x' matters
  int32_t d = '.';   // class of the previous character: '_', '0' (digit) or '.'
  size_t i = 0;
  if (x.size() >= 2 && x[0] == '0') {
    x1 = lower(x[1]);
    if (x1 == 'x' || x1 == 'o' || x1 == 'b') {
      // The prefix stands in for a digit, so "0x_1" passes: its '_' at index 2 finds p == '0'.
      d = '0';
      i = 2;
    }
  }
  for (; i < x.size(); ++i) {
    const int32_t p = d;
    d = static_cast<unsigned char>(x[i]);
    if (d == '_') {
      if (p != '0') return static_cast<int>(i);
    } else if (isDecimal(d) || (x1 == 'x' && isHex(d))) {
      d = '0';
    } else {
      // The '_' before this character has no digit after it: "1_.5" meets '.' at index 2 and gives
      // 1, and so does "1_e3" at its 'e'.
      if (p == '_') return static_cast<int>(i) - 1;
      d = '.';
    }
  }
  if (d == '_') return static_cast<int>(x.size()) - 1;
  return -1;
}

int digitValue(int32_t ch) {
  if (isDecimal(ch)) return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return 16;  // larger than any base
}

}  // namespace

std::string_view Scanner::scanIdentifier() {
  const int32_t start = offset_;
  for (;;) {
    const int32_t c = ch_;
    if (c < 0x80) {
      // inClass is false for -1, so the end of the text stops the loop here too.
      if (!inClass(c, kWord)) break;
      skipRun(kWord);
    } else if (isLetter(c) || isDigit(c)) {
      next();
    } else {
      break;
    }
  }
  return src_.substr(start, offset_ - start);
}

// Reads digits and '_' from ch_ on and returns which of the two it saw. Bases up to 10 take every
// decimal digit, even one too large, so that "0o8" stays one token. Only the first such offset
// goes into *invalid, which must start out negative.
int Scanner::digits(int base, int32_t* invalid) {
  int digsep = 0;  // bit 0: a digit seen, bit 1: a '_' seen
  if (base <= 10) {
    const int32_t max = '0' + base;
    while (isDecimal(ch_) || ch_ == '_') {
      int ds = 1;
      if (ch_ == '_') {
        ds = 2;
      } else if (ch_ >= max && invalid != nullptr && *invalid < 0) {
        *invalid = offset_;
      }
      digsep |= ds;
      next();
    }
  } else {
    while (isHex(ch_) || ch_ == '_') {
      digsep |= ch_ == '_' ? 2 : 1;
      next();
    }
  }
  return digsep;
}

TokenKind Scanner::scanNumber() {
  const int32_t start = offset_;
  TokenKind kind = TokenKind::Illegal;
  int base = 10;
  char prefix = 0;  // 0 (decimal), '0' (old-style octal), 'x', 'o' or 'b'
  int digsep = 0;
  int32_t invalid = -1;  // offset of the first digit too large for the base

  if (ch_ != '.') {
    kind = TokenKind::Int;
    if (ch_ == '0') {
      next();
      switch (lower(ch_)) {
        case 'x':
          next();
          base = 16, prefix = 'x';
          break;
        case 'o':
          next();
          base = 8, prefix = 'o';
          break;
        case 'b':
          next();
          base = 2, prefix = 'b';
          break;
        default:
          // "09" records the 9 as invalid and has it reported below, while "09.5", "09e1" and
          // "09i" change the kind and are accepted.
          base = 8, prefix = '0';
          digsep = 1;  // the leading 0
      }
    }
    digsep |= digits(base, &invalid);
  }

  if (ch_ == '.') {
    kind = TokenKind::Float;
    // The error does not stop the scan: the fraction is still read, so "0b.1" is one Float token.
    if (prefix == 'o' || prefix == 'b') error(offset_, "invalid radix point in " + literalName(prefix));
    next();
    digsep |= digits(base, &invalid);
  }

  if ((digsep & 1) == 0) error(offset_, literalName(prefix) + " has no digits");

  if (const int32_t e = lower(ch_); e == 'e' || e == 'p') {
    if (e == 'e' && prefix != 0 && prefix != '0') {
      error(offset_, quoted(static_cast<char>(ch_)) + " exponent requires decimal mantissa");
    } else if (e == 'p' && prefix != 'x') {
      error(offset_, quoted(static_cast<char>(ch_)) + " exponent requires hexadecimal mantissa");
    }
    next();
    kind = TokenKind::Float;
    if (ch_ == '+' || ch_ == '-') next();
    const int ds = digits(10, nullptr);
    // Merged so that a '_' in the exponent, as in "1e2_", reaches the separator check below.
    digsep |= ds;
    if ((ds & 1) == 0) error(offset_, "exponent has no digits");
  } else if (prefix == 'x' && kind == TokenKind::Float) {
    error(offset_, "hexadecimal mantissa requires a 'p' exponent");
  }

  if (ch_ == 'i') {
    kind = TokenKind::Imag;
    next();
  }

  const std::string_view lit = src_.substr(start, offset_ - start);
  if (kind == TokenKind::Int && invalid >= 0) {
    error(invalid, "invalid digit " + quoted(lit[invalid - start]) + " in " + literalName(prefix));
  }
  if ((digsep & 2) != 0) {
    if (const int i = invalidSeparator(lit); i >= 0) error(start + i, "'_' must separate successive digits");
  }
  return kind;
}

// Expects ch_ just after the backslash, and returns false once it has reported an error. An
// unknown or cut-short escape leaves the offending character unread, so a closing quote or line
// feed there still ends the literal.
bool Scanner::scanEscape(int32_t quote) {
  const int32_t start = offset_;
  int n;
  uint32_t base, max;
  switch (ch_) {
    case 'a':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
    case 'v':
    case '\\':
      next();
      return true;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
      // ch_ is itself the first of the three digits, so nothing is skipped as it is after 'x', 'u'
      // and 'U'. "\400" gives 4 * 64 = 256, which is over max.
      n = 3, base = 8, max = 255;
      break;
    case 'x':
      next();
      n = 2, base = 16, max = 255;
      break;
    case 'u':
      next();
      n = 4, base = 16, max = 0x10FFFF;
      break;
    case 'U':
      next();
      n = 8, base = 16, max = 0x10FFFF;
      break;
    default:
      // Only the literal's own quote can be escaped: \' is unknown in a string, and \" in a rune
      // literal.
      if (ch_ == quote) {
        next();
        return true;
      }
      error(start, ch_ < 0 ? "escape sequence not terminated" : "unknown escape sequence");
      return false;
  }

  uint32_t x = 0;
  for (; n > 0; --n) {
    const auto d = static_cast<uint32_t>(digitValue(ch_));
    if (d >= base) {
      error(offset_, ch_ < 0
                         ? std::string("escape sequence not terminated")
                         : "illegal character " + describeRune(static_cast<char32_t>(ch_)) + " in escape sequence");
      return false;
    }
    // Eight hexadecimal digits just fill the 32 bits of x, so it cannot overflow before the range
    // check.
    x = x * base + d;
    next();
  }
  // 0xD800 to 0xDFFF are surrogates, not characters.
  if (x > max || (x >= 0xD800 && x < 0xE000)) {
    error(start, "escape sequence is invalid Unicode code point");
    return false;
  }
  return true;
}

std::string_view Scanner::scanString() {
  const int32_t start = offset_ - 1;  // the opening '"' is consumed
  for (;;) {
    const int32_t ch = ch_;
    // The line feed stays unread, so that scan() can turn it into a semicolon next.
    if (ch == '\n' || ch < 0) {
      error(start, "string literal not terminated");
      break;
    }
    if (inClass(ch, kStringText)) {
      skipRun(kStringText);
      continue;
    }
    next();
    if (ch == '"') break;
    // The result can be ignored: the error is already reported, and the string goes on to its
    // closing quote or line end.
    if (ch == '\\') scanEscape('"');
  }
  return src_.substr(start, offset_ - start);
}

std::string_view Scanner::scanRawString() {
  const int32_t start = offset_ - 1;  // the opening '`' is consumed
  bool carriageReturn = false;
  for (;;) {
    const int32_t ch = ch_;
    if (ch < 0) {
      error(start, "raw string literal not terminated");
      break;
    }
    next();
    if (ch == '`') break;
    if (ch == '\r') carriageReturn = true;
  }
  const std::string_view lit = src_.substr(start, offset_ - start);
  // Only a text with a carriage return is copied into the arena; otherwise the token views src_.
  return carriageReturn ? withoutCarriageReturns(lit, false) : lit;
}

std::string_view Scanner::scanRune() {
  const int32_t start = offset_ - 1;  // the opening '\'' is consumed
  bool valid = true;
  int n = 0;
  for (;;) {
    const int32_t ch = ch_;
    if (ch == '\n' || ch < 0) {
      if (valid) {  // report only the first problem
        error(start, "rune literal not terminated");
        valid = false;
      }
      break;
    }
    next();
    if (ch == '\'') break;
    // An escape counts as one character, since scanEscape reads the rest of it: '\n' gives 1, ''
    // gives 0 and 'ab' gives 2.
    ++n;
    if (ch == '\\' && !scanEscape('\'')) valid = false;
  }
  if (valid && n != 1) error(start, "illegal rune literal");
  return src_.substr(start, offset_ - start);
}

}  // namespace vask::goformat
