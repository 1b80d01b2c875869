/*
 * Maps token kinds to their spelling, their precedence as binary operators and their wording in
 * error messages, and maps words back to keyword kinds. The spellings sit in one table indexed by
 * the numeric value of TokenKind, so the enum and the table must keep the same order.
 * lookupKeyword searches a slice of that table, and foundToken takes from it the text of tokens
 * that are not literals.
 */
#include "goformat/token.h"

#include <array>
#include <string>

#include "goformat/string_literal.h"

namespace vask::goformat {
namespace {

constexpr size_t kKindCount = static_cast<size_t>(TokenKind::Var) + 1;

constexpr std::array<std::string_view, kKindCount> kSpellings = {
    "ILLEGAL", "EOF",      "COMMENT",   "IDENT", "INT",     "FLOAT",       "IMAG",   "CHAR",   "STRING", "+",
    "-",       "*",        "/",         "%",     "&",       "|",           "^",      "<<",     ">>",     "&^",
    "+=",      "-=",       "*=",        "/=",    "%=",      "&=",          "|=",     "^=",     "<<=",    ">>=",
    "&^=",     "&&",       "||",        "<-",    "++",      "--",          "==",     "<",      ">",      "=",
    "!",       "!=",       "<=",        ">=",    ":=",      "...",         "(",      "[",      "{",      ",",
    ".",       ")",        "]",         "}",     ";",       ":",           "~",      "break",  "case",   "chan",
    "const",   "continue", "default",   "defer", "else",    "fallthrough", "for",    "func",   "go",     "goto",
    "if",      "import",   "interface", "map",   "package", "range",       "return", "select", "struct", "switch",
    "type",    "var",
};

}  // namespace

std::string_view tokenString(TokenKind kind) { return kSpellings[static_cast<size_t>(kind)]; }

// A higher number binds tighter: with && at 2 and || at 1, a || b && c groups as a || (b && c).
int precedence(TokenKind kind) {
  switch (kind) {
    case TokenKind::LOr:
      return 1;
    case TokenKind::LAnd:
      return 2;
    case TokenKind::Eql:
    case TokenKind::Neq:
    case TokenKind::Lss:
    case TokenKind::Leq:
    case TokenKind::Gtr:
    case TokenKind::Geq:
      return 3;
    case TokenKind::Add:
    case TokenKind::Sub:
    case TokenKind::Or:
    case TokenKind::Xor:
      return 4;
    case TokenKind::Mul:
    case TokenKind::Quo:
    case TokenKind::Rem:
    case TokenKind::Shl:
    case TokenKind::Shr:
    case TokenKind::And:
    case TokenKind::AndNot:
      return 5;
    default:
      return kLowestPrec;
  }
}

TokenKind lookupKeyword(std::string_view word) {
  // Keywords are 2 to 11 lower-case ASCII letters; the table above lists
  // them alphabetically, so only those with the same first letter compare.
  constexpr auto kFirst = static_cast<size_t>(TokenKind::Break);
  // Entry n is the index of the first keyword whose letter is n or later, and the next entry ends
  // its range. No keyword starts with 'a', so entries 0 and 1 both hold the index of break and
  // that range is empty. A keyword out of order would stall k and hide those after it.
  static constexpr auto kStarts = [] {
    std::array<uint8_t, 27> starts{};
    size_t k = kFirst;
    for (size_t letter = 0; letter < 26; ++letter) {
      starts[letter] = static_cast<uint8_t>(k);
      while (k < kKindCount && static_cast<size_t>(kSpellings[k][0] - 'a') == letter) ++k;
    }
    starts[26] = static_cast<uint8_t>(kKindCount);
    return starts;
  }();
  // An empty word stops at the size test, before word[0] is read. The letter test keeps letter + 1
  // within kStarts.
  if (word.size() < 2 || word.size() > 11 || word[0] < 'a' || word[0] > 'z') return TokenKind::Ident;
  const auto letter = static_cast<size_t>(word[0] - 'a');
  for (size_t k = kStarts[letter]; k < kStarts[letter + 1]; ++k) {
    if (kSpellings[k] == word) return static_cast<TokenKind>(k);
  }
  return TokenKind::Ident;
}

std::string foundToken(TokenKind kind, std::string_view lit) {
  if (kind == TokenKind::Semicolon && lit == "\n") return ", found newline";
  if (isLiteral(kind)) return ", found " + literalOnOneLine(lit);
  return ", found '" + std::string(tokenString(kind)) + "'";
}

}  // namespace vask::goformat
