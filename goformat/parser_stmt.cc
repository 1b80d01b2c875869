// Function bodies: the statements of the subset.
#include <string>

#include "goformat/parser.h"

namespace vask::goformat {

// Reads a function body into a block of statements. parseBody calls parseStmt until the closing
// brace, and parseStmt chooses by the first token: expression-like starts go to parseSimpleStmt,
// which relies on the expression parser, and return has its own method. Statement kinds outside
// the subset are reported by name, with an EmptyStmt in their place. Finished statements wait on
// the shared stack stmts_ until the block takes those above its mark.
BlockStmt* Parser::parseBody() {
  auto* block = arena_.make<BlockStmt>();
  block->lbrace = expect(TokenKind::LBrace);
  const size_t mark = stmts_.size();
  Pos emptyStmt;
  // Case and default stop the loop as well, although no switch is open here; the expect for the
  // closing brace then reports them.
  while (tok_.kind != TokenKind::Case && tok_.kind != TokenKind::Default && tok_.kind != TokenKind::RBrace &&
         tok_.kind != TokenKind::Eof) {
    Stmt* s = parseStmt();
    // Only the first empty statement is remembered, as the place to report.
    if (s->kind == StmtKind::Empty && !emptyStmt.valid()) emptyStmt = startOf(s);
    stmts_.push_back(s);
  }
  block->list = take(stmts_, mark);
  block->rbrace = expect(TokenKind::RBrace);
  // gofmt prints empty statements of a one-line body as extra blanks that
  // it drops when formatting its own output again; rather than copy that,
  // such a body is refused.
  if (emptyStmt.valid() && block->lbrace.line == block->rbrace.line) {
    unsupported(emptyStmt, "empty statements in a one-line function body");
  }
  return block;
}

Stmt* Parser::parseStmt() {
  const Pos pos = tok_.pos;
  switch (tok_.kind) {
    case TokenKind::Ident:
    case TokenKind::Int:
    case TokenKind::Float:
    case TokenKind::Imag:
    case TokenKind::Char:
    case TokenKind::String:
    // Func and the type keywords get no message here: they reach parseOperand, which refuses them
    // with a more exact one.
    case TokenKind::Func:
    case TokenKind::LParen:
    case TokenKind::LBrack:
    case TokenKind::Struct:
    case TokenKind::Map:
    case TokenKind::Chan:
    case TokenKind::Interface:
    case TokenKind::Add:
    case TokenKind::Sub:
    case TokenKind::Mul:
    case TokenKind::And:
    case TokenKind::Xor:
    case TokenKind::Arrow:
    case TokenKind::Not: {
      Stmt* s = parseSimpleStmt();
      expectSemi();
      return s;
    }
    case TokenKind::Return:
      return parseReturnStmt();
    case TokenKind::Semicolon: {
      // The semicolon is the whole statement, so it is consumed directly and ";;" yields two empty
      // statements.
      auto* s = arena_.make<EmptyStmt>(pos);
      next();
      return s;
    }
    case TokenKind::Const:
    case TokenKind::Type:
    case TokenKind::Var:
      unsupported(pos, "declarations inside functions");
      break;
    case TokenKind::Go:
      unsupported(pos, "go statements");
      break;
    case TokenKind::Defer:
      unsupported(pos, "defer statements");
      break;
    case TokenKind::Break:
    case TokenKind::Continue:
    case TokenKind::Goto:
    case TokenKind::Fallthrough:
      unsupported(pos, std::string(tokenString(tok_.kind)) + " statements");
      break;
    case TokenKind::LBrace:
      unsupported(pos, "block statements");
      break;
    case TokenKind::If:
      unsupported(pos, "if statements");
      break;
    case TokenKind::Switch:
      unsupported(pos, "switch statements");
      break;
    case TokenKind::Select:
      unsupported(pos, "select statements");
      break;
    case TokenKind::For:
      unsupported(pos, "for statements");
      break;
    default:
      errorExpected(pos, "statement");
      break;
  }
  // Callers read the kind of the result without a null check, so a refused statement needs a node
  // too.
  return arena_.make<EmptyStmt>(pos);
}

// The kind of statement shows only after its first expressions, so these are read as a list before
// the next token decides. The closing semicolon is left to parseStmt.
Stmt* Parser::parseSimpleStmt() {
  const ExprList lhs = parseList(false);
  switch (tok_.kind) {
    case TokenKind::Define:
    case TokenKind::Assign:
    case TokenKind::AddAssign:
    case TokenKind::SubAssign:
    case TokenKind::MulAssign:
    case TokenKind::QuoAssign:
    case TokenKind::RemAssign:
    case TokenKind::AndAssign:
    case TokenKind::OrAssign:
    case TokenKind::XorAssign:
    case TokenKind::ShlAssign:
    case TokenKind::ShrAssign:
    case TokenKind::AndNotAssign: {
      const Pos pos = tok_.pos;
      const TokenKind tok = tok_.kind;
      next();
      // Now "=" no longer ends an expression: in a = b = c the second one is reported as a
      // mistyped "==".
      const ExprList rhs = parseList(true);
      if (tok == TokenKind::Define) {
        for (const Expr* x : lhs) {
          // Plain assignments accept other expressions on the left, but := declares names: a.b :=
          // 1 is reported at a.
          if (x->kind != ExprKind::Ident) errorExpected(startOf(x), "identifier on left side of :=");
        }
      }
      return arena_.make<AssignStmt>(lhs, pos, tok, rhs);
    }
    default:
      break;
  }
  // Only assignments take several expressions on the left; a, b++ is reported at a, and the code
  // below uses just the first.
  if (lhs.size() > 1) errorExpected(startOf(lhs.front()), "1 expression");
  switch (tok_.kind) {
    case TokenKind::Colon:
      // A colon after anything but a plain name is no label and is left unread.
      if (lhs.front()->kind == ExprKind::Ident) unsupported(startOf(lhs.front()), "labeled statements");
      break;
    case TokenKind::Arrow:
      unsupported(startOf(lhs.front()), "send statements");
      break;
    case TokenKind::Inc:
    case TokenKind::Dec: {
      // Built before next(), since it takes its position and operator from tok_.
      auto* s = arena_.make<IncDecStmt>(lhs.front(), tok_.pos, tok_.kind);
      next();
      return s;
    }
    default:
      break;
  }
  return arena_.make<ExprStmt>(lhs.front());
}

Stmt* Parser::parseReturnStmt() {
  const Pos pos = expect(TokenKind::Return);
  ExprList results;
  // A bare return may be followed directly by the brace, as in { return }; results then stays
  // empty.
  if (tok_.kind != TokenKind::Semicolon && tok_.kind != TokenKind::RBrace) results = parseList(true);
  expectSemi();
  return arena_.make<ReturnStmt>(pos, results);
}

}  // namespace vask::goformat
