// Expressions and type names.
#include <string>

#include "goformat/parser.h"

namespace vask::goformat {

// Builds the tree for expressions and type names by recursive descent, looking at the current
// token tok_ and allocating nodes in arena_. An expression descends from parseExpr through the
// binary, unary and primary levels to parseOperand, and parentheses, call arguments and braces
// lead back up to the top. Lists under construction share the stack exprs_: each list notes its
// height first and takes what lies above that mark. inRhs_ and depth_ are shared too, so a method
// that changes them puts the old value back before it returns. Constructs outside the subset are
// reported, and placeholder_ often stands in for the missing node.
BasicLit* Parser::makeLiteral(const Token& t) {
  rejectFormFeed(t);
  const auto size = static_cast<int32_t>(t.lit.size());
  // Assumes a literal on one line: 5 bytes at offset 10, column 3 end at offset 15, column 8.
  Pos end{t.pos.offset + size, t.pos.line, t.pos.column + size};
  // A raw string can span lines, which makes the line and column computed above wrong; only the
  // offset still holds, so the scanner derives the rest from it.
  if (t.lit.find('\n') != std::string_view::npos) end = scanner_.positionOf(end.offset);
  return arena_.make<BasicLit>(t.pos, t.kind, t.lit, end);
}

// Never returns null: on any other token expect reports the error and the placeholder takes the
// name's place, so callers can use the result unchecked.
Ident* Parser::parseIdent() {
  if (tok_.kind == TokenKind::Ident) {
    auto* id = arena_.make<Ident>(tok_.pos, tok_.lit);
    next();
    return id;
  }
  expect(TokenKind::Ident);
  return placeholder_;
}

ExprList Parser::parseIdentList() {
  const size_t mark = exprs_.size();
  exprs_.push_back(parseIdent());
  while (tok_.kind == TokenKind::Comma) {
    next();
    exprs_.push_back(parseIdent());
  }
  return take(exprs_, mark);
}

// With inRhs false, as for the left side of an assignment, "=" ends the last expression. With true
// it is read as a mistyped "==". The flag is put back because lists can be nested inside other
// expressions.
ExprList Parser::parseList(bool inRhs) {
  const bool outer = inRhs_;
  inRhs_ = inRhs;
  const size_t mark = exprs_.size();
  exprs_.push_back(parseExpr());
  while (tok_.kind == TokenKind::Comma) {
    next();
    exprs_.push_back(parseExpr());
  }
  inRhs_ = outer;
  return take(exprs_, mark);
}

void Parser::unsupportedType() {
  switch (tok_.kind) {
    case TokenKind::LBrack:
      return unsupported(tok_.pos, "array and slice types");
    case TokenKind::Struct:
      return unsupported(tok_.pos, "struct types");
    case TokenKind::Mul:
      return unsupported(tok_.pos, "pointer types");
    case TokenKind::Func:
      return unsupported(tok_.pos, "function types");
    case TokenKind::Interface:
      return unsupported(tok_.pos, "interface types");
    case TokenKind::Map:
      return unsupported(tok_.pos, "map types");
    case TokenKind::Chan:
    case TokenKind::Arrow:
      return unsupported(tok_.pos, "channel types");
    // From tryType only "(" gets here; the other callers pass tokens that have their own case.
    default:
      return unsupported(tok_.pos, "parenthesized types");
  }
}

// A type where one may stand, or null: only type names are supported, and
// every other token that starts a type is refused as unsupported.
Expr* Parser::tryType() {
  switch (tok_.kind) {
    case TokenKind::Ident:
      return parseTypeName(nullptr);
    case TokenKind::LBrack:
    case TokenKind::Struct:
    case TokenKind::Mul:
    case TokenKind::Func:
    case TokenKind::Interface:
    case TokenKind::Map:
    case TokenKind::Chan:
    case TokenKind::Arrow:
    case TokenKind::LParen:
      unsupportedType();
      return placeholder_;
    default:
      return nullptr;
  }
}

Expr* Parser::parseType() {
  Expr* type = tryType();
  if (type != nullptr) return type;
  errorExpected(tok_.pos, "type");
  return placeholder_;
}

// A caller that has already consumed the name passes it as first, with tok_ on the token after it;
// null means the name is still to be read. At most one period is taken, for a package-qualified
// name.
Expr* Parser::parseTypeName(Ident* first) {
  Expr* type = first != nullptr ? first : parseIdent();
  if (tok_.kind == TokenKind::Period) {
    next();
    type = arena_.make<SelectorExpr>(type, parseIdent());
  }
  if (tok_.kind == TokenKind::LBrack) unsupported(tok_.pos, "generic type instantiations");
  return type;
}

Expr* Parser::parseExpr() { return parseBinaryExpr(nullptr, kLowestPrec + 1); }

// Precedence climbing: takes operators that bind at least as tightly as prec1 and leaves the first
// looser one to the caller. A left operand that is already parsed comes in as x, otherwise null.
Expr* Parser::parseBinaryExpr(Expr* x, int prec1) {
  if (x == nullptr) x = parseUnaryExpr();
  // Each operand counts as a level: a long chain builds a deep tree.
  const int depth = depth_;
  for (;;) {
    if (++depth_ > kMaxDepth) error(tok_.pos, "exceeded max nesting depth");
    TokenKind op = tok_.kind;
    // In a value, "=" is a mistyped "==" rather than the end of it.
    if (inRhs_ && op == TokenKind::Assign) op = TokenKind::Eql;
    const int prec = precedence(op);
    if (prec < prec1) break;
    // If "=" was taken for "==" above, tok_ is still the "=", so expect finds a mismatch and
    // reports it here.
    const Pos pos = expect(op);
    // One level higher makes operators group to the left: in a - b - c the right operand stops at
    // the second minus, and the loop then builds (a - b) - c.
    Expr* y = parseBinaryExpr(nullptr, prec + 1);
    x = arena_.make<BinaryExpr>(x, pos, op, y);
  }
  depth_ = depth;
  return x;
}

Expr* Parser::parseUnaryExpr() {
  NestingGuard guard(*this);
  const Pos pos = tok_.pos;
  switch (tok_.kind) {
    case TokenKind::Add:
    case TokenKind::Sub:
    case TokenKind::Not:
    case TokenKind::Xor:
    case TokenKind::And:
    case TokenKind::Tilde:
    case TokenKind::Arrow: {
      const TokenKind op = tok_.kind;
      next();
      // "<-chan" begins a channel type, not a receive from an operand, so it is refused while tok_
      // is on the chan keyword.
      if (op == TokenKind::Arrow && tok_.kind == TokenKind::Chan) unsupportedType();
      return arena_.make<UnaryExpr>(pos, op, parseUnaryExpr());
    }
    case TokenKind::Mul:
      next();
      return arena_.make<StarExpr>(pos, parseUnaryExpr());
    default:
      return parsePrimaryExpr();
  }
}

// Wraps the operand in one suffix after another, so that a.b(c) becomes a call whose function is
// the selector a.b. Every suffix deepens the tree by a level, hence the depth count in the loop.
Expr* Parser::parsePrimaryExpr() {
  Expr* x = parseOperand();
  const int depth = depth_;
  for (;;) {
    if (++depth_ > kMaxDepth) error(tok_.pos, "exceeded max nesting depth");
    switch (tok_.kind) {
      case TokenKind::Period:
        next();
        if (tok_.kind == TokenKind::Ident) {
          x = arena_.make<SelectorExpr>(x, parseIdent());
        } else if (tok_.kind == TokenKind::LParen) {
          unsupported(tok_.pos, "type assertions");
        } else {
          errorExpected(tok_.pos, "selector or type assertion");
        }
        break;
      case TokenKind::LBrack:
        unsupported(tok_.pos, "index and slice expressions");
        break;
      case TokenKind::LParen:
        x = parseCall(x);
        break;
      case TokenKind::LBrace: {
        // Only a type name can precede the braces of a composite literal.
        const Expr* t = x;
        while (t->kind == ExprKind::Paren) t = static_cast<const ParenExpr*>(t)->x;
        // After anything else, such as a call or a number, the brace is not part of the expression
        // and is left unread for the caller.
        if (t->kind != ExprKind::Ident && t->kind != ExprKind::Selector) {
          depth_ = depth;
          return x;
        }
        if (t != x) error(startOf(t), "cannot parenthesize type in composite literal");
        // Passes x rather than t, so the parentheses stay in the tree.
        x = parseLiteralValue(x);
        break;
      }
      default:
        depth_ = depth;
        return x;
    }
  }
}

Expr* Parser::parseOperand() {
  const Pos pos = tok_.pos;
  switch (tok_.kind) {
    case TokenKind::Ident:
      return parseIdent();
    case TokenKind::Int:
    case TokenKind::Float:
    case TokenKind::Imag:
    case TokenKind::Char:
    case TokenKind::String: {
      // Must come before next(), which moves tok_ on to the following token.
      BasicLit* lit = makeLiteral(tok_);
      next();
      return lit;
    }
    case TokenKind::LParen: {
      next();
      const bool outer = inRhs_;
      // Between parentheses "=" cannot be an assignment, so even on the left side of a statement
      // (a = b) is reported as a mistyped comparison.
      inRhs_ = true;
      Expr* x = parseExpr();
      inRhs_ = outer;
      const Pos rparen = expect(TokenKind::RParen);
      return arena_.make<ParenExpr>(pos, x, rparen);
    }
    case TokenKind::Func:
      unsupported(pos, "function literals");
      break;
    case TokenKind::LBrack:
    case TokenKind::Struct:
    case TokenKind::Map:
    case TokenKind::Chan:
    case TokenKind::Interface:
      unsupportedType();
      break;
    default:
      errorExpected(pos, "operand");
      break;
  }
  return placeholder_;
}

Expr* Parser::parseCall(Expr* fun) {
  const Pos lparen = expect(TokenKind::LParen);
  const bool outer = inRhs_;
  inRhs_ = true;
  const size_t mark = exprs_.size();
  Pos ellipsis;
  while (tok_.kind != TokenKind::RParen && tok_.kind != TokenKind::Eof && !ellipsis.valid()) {
    exprs_.push_back(parseExpr());
    if (tok_.kind == TokenKind::Ellipsis) {
      ellipsis = tok_.pos;
      next();
    }
    if (!atComma("argument list", TokenKind::RParen)) break;
    next();
  }
  const ExprList args = take(exprs_, mark);
  inRhs_ = outer;
  const Pos rparen = expectClosing(TokenKind::RParen, "argument list");
  return arena_.make<CallExpr>(fun, lparen, args, ellipsis, rparen);
}

// type is null for an inner value that leaves its type out, like the two inner pairs of braces in
// T{{1, 2}, {3, 4}}.
Expr* Parser::parseLiteralValue(Expr* type) {
  NestingGuard guard(*this);
  const Pos lbrace = expect(TokenKind::LBrace);
  const size_t mark = exprs_.size();
  while (tok_.kind != TokenKind::RBrace && tok_.kind != TokenKind::Eof) {
    exprs_.push_back(parseElement());
    if (!atComma("composite literal", TokenKind::RBrace)) break;
    next();
  }
  const ExprList elts = take(exprs_, mark);
  const Pos rbrace = expectClosing(TokenKind::RBrace, "composite literal");
  return arena_.make<CompositeLit>(type, lbrace, elts, rbrace);
}

// Whether the first value is a key shows only at the colon after it. Both sides go through
// parseValue, so a key may be a braced value too.
Expr* Parser::parseElement() {
  Expr* x = parseValue();
  if (tok_.kind == TokenKind::Colon) {
    const Pos colon = tok_.pos;
    next();
    x = arena_.make<KeyValueExpr>(x, colon, parseValue());
  }
  return x;
}

Expr* Parser::parseValue() {
  if (tok_.kind == TokenKind::LBrace) return parseLiteralValue(nullptr);
  return parseExpr();
}

}  // namespace vask::goformat
