// The tokens of Go source text and the facts about them that the parser and
// the printer need: spelling, operator precedence, keywords.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vask::goformat {

enum class TokenKind : uint8_t {
  Illegal,
  Eof,
  Comment,

  // Literals. Their spelling is the source text, not the kind's name.
  Ident,
  Int,
  Float,
  Imag,
  Char,
  String,

  // Operators and punctuation.
  Add,           // +
  Sub,           // -
  Mul,           // *
  Quo,           // /
  Rem,           // %
  And,           // &
  Or,            // |
  Xor,           // ^
  Shl,           // <<
  Shr,           // >>
  AndNot,        // &^
  AddAssign,     // +=
  SubAssign,     // -=
  MulAssign,     // *=
  QuoAssign,     // /=
  RemAssign,     // %=
  AndAssign,     // &=
  OrAssign,      // |=
  XorAssign,     // ^=
  ShlAssign,     // <<=
  ShrAssign,     // >>=
  AndNotAssign,  // &^=
  LAnd,          // &&
  LOr,           // ||
  Arrow,         // <-
  Inc,           // ++
  Dec,           // --
  Eql,           // ==
  Lss,           // <
  Gtr,           // >
  Assign,        // =
  Not,           // !
  Neq,           // !=
  Leq,           // <=
  Geq,           // >=
  Define,        // :=
  Ellipsis,      // ...
  LParen,        // (
  LBrack,        // [
  LBrace,        // {
  Comma,         // ,
  Period,        // .
  RParen,        // )
  RBrack,        // ]
  RBrace,        // }
  Semicolon,     // ;
  Colon,         // :
  Tilde,         // ~

  // Keywords.
  Break,
  Case,
  Chan,
  Const,
  Continue,
  Default,
  Defer,
  Else,
  Fallthrough,
  For,
  Func,
  Go,
  Goto,
  If,
  Import,
  Interface,
  Map,
  Package,
  Range,
  Return,
  Select,
  Struct,
  Switch,
  Type,
  Var,
};

// Precedence of operators: binary operators have 1 to 5, unary operators
// bind with kUnaryPrec, selectors and calls with kHighestPrec.
inline constexpr int kLowestPrec = 0;
inline constexpr int kUnaryPrec = 6;
inline constexpr int kHighestPrec = 7;

// The spelling of an operator or keyword, and the name of the other kinds
// ("IDENT", "EOF", ...), as error messages show them.
std::string_view tokenString(TokenKind kind);

// The binary precedence of an operator, or kLowestPrec for other tokens.
int precedence(TokenKind kind);

// True for identifiers and basic literals, whose text is what messages show.
constexpr bool isLiteral(TokenKind kind) { return kind >= TokenKind::Ident && kind <= TokenKind::String; }

// What an "expected ..." message says it found at a token of kind with the
// text lit, as Go's parser words it: ", found newline" for an automatic
// semicolon, the text of a literal, or the token between quotes.
std::string foundToken(TokenKind kind, std::string_view lit);

// The keyword spelled by word, or TokenKind::Ident.
TokenKind lookupKeyword(std::string_view word);

}  // namespace vask::goformat
