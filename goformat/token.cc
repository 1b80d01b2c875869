#include "goformat/token.h"

#include <array>

namespace vask::goformat {
namespace {

constexpr size_t kKindCount = static_cast<size_t>(TokenKind::Var) + 1;

constexpr std::array<std::string_view, kKindCount> kSpellings = {
    "ILLEGAL", "EOF", "COMMENT", "IDENT", "INT", "FLOAT", "IMAG", "CHAR", "STRING",
    "+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", "&^",
    "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", "&^=",
    "&&", "||", "<-", "++", "--",
    "==", "<", ">", "=", "!", "!=", "<=", ">=", ":=", "...",
    "(", "[", "{", ",", ".", ")", "]", "}", ";", ":", "~",
    "break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough",
    "for", "func", "go", "goto", "if", "import", "interface", "map", "package", "range",
    "return", "select", "struct", "switch", "type", "var",
};

}  // namespace

std::string_view tokenString(TokenKind kind) { return kSpellings[static_cast<size_t>(kind)]; }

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
  // Keywords are 2 to 11 lower-case ASCII letters, listed alphabetically
  // above, so only those that share the first letter are compared.
  if (word.size() < 2 || word.size() > 11 || word[0] < 'b' || word[0] > 'v') return TokenKind::Ident;
  for (size_t k = static_cast<size_t>(TokenKind::Break); k < kKindCount && kSpellings[k][0] <= word[0]; ++k) {
    if (kSpellings[k] == word) return static_cast<TokenKind>(k);
  }
  return TokenKind::Ident;
}

}  // namespace vask::goformat
