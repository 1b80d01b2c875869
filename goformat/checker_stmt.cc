// The checker's statements.
#include <optional>
#include <string>
#include <vector>

#include "goformat/checker.h"

namespace vask::goformat {

using K = TokenKind;

void Checker::parseStmtList() {
  while (tok_.kind != K::Case && tok_.kind != K::Default && tok_.kind != K::RBrace && tok_.kind != K::Eof) {
    parseStmt();
  }
}

// Returns the position after the block. Where the closing brace is
// missing, Go takes the end of the last statement; this takes the opening
// brace's, which only a message about a missing call in a go or defer
// statement could show.
Pos Checker::parseBody() {
  const Pos lbrace = expect(K::LBrace);
  parseStmtList();
  const Pos rbrace = expect2(K::RBrace);
  return after(rbrace.valid() ? rbrace : lbrace, 1);
}

Checker::Stmt Checker::parseSimpleStmt(StmtMode mode, bool* isRange) {
  const std::vector<Node*> x = parseList(false);
  Stmt s;
  s.pos = x.front()->pos;
  switch (tok_.kind) {
    case K::Define:
    case K::Assign:
    case K::AddAssign:
    case K::SubAssign:
    case K::MulAssign:
    case K::QuoAssign:
    case K::RemAssign:
    case K::AndAssign:
    case K::OrAssign:
    case K::XorAssign:
    case K::ShlAssign:
    case K::ShrAssign:
    case K::AndNotAssign: {
      s.kind = StmtKind::Assign;
      s.tokPos = tok_.pos;
      s.tok = tok_.kind;
      s.lhs = static_cast<int>(x.size());
      s.lastLhs = x.back()->pos;
      next();
      if (mode == StmtMode::RangeOk && tok_.kind == K::Range && (s.tok == K::Define || s.tok == K::Assign)) {
        next();
        parseRhs();
        s.rhs = 1;
        if (isRange != nullptr) *isRange = true;
      } else {
        const std::vector<Node*> y = parseList(true);
        s.rhs = static_cast<int>(y.size());
        s.x = y.front();
      }
      if (s.tok == K::Define) checkAssignStmt(x);
      return s;
    }
    default:
      break;
  }
  if (x.size() > 1) errorExpected(x.front()->pos, "1 expression");
  switch (tok_.kind) {
    case K::Colon: {
      const Pos colon = tok_.pos;
      next();
      if (mode == StmtMode::LabelOk && x.front()->kind == NodeKind::Ident) {
        parseStmt();
        s.kind = StmtKind::Labeled;
        return s;
      }
      error(colon, "illegal label declaration");
      s.kind = StmtKind::Bad;
      return s;
    }
    case K::Arrow:
      next();
      parseRhs();
      s.kind = StmtKind::Send;
      return s;
    case K::Inc:
    case K::Dec:
      next();
      s.kind = StmtKind::IncDec;
      return s;
    default:
      s.kind = StmtKind::Expr;
      s.x = x.front();
      return s;
  }
}

void Checker::checkAssignStmt(const std::vector<Node*>& lhs) {
  for (const Node* x : lhs) {
    if (x->kind != NodeKind::Ident) errorExpected(x->pos, "identifier on left side of :=");
  }
}

void Checker::parseCallExpr(std::string_view callType) {
  const Node* x = parseRhsOrType();  // a conversion, like (some type)(x), is a call too
  if (x->kind != NodeKind::Call && x->kind != NodeKind::Bad) {
    error(x->end, "function must be invoked in " + std::string(callType) + " statement");
  }
}

void Checker::parseGoOrDeferStmt(TokenKind keyword) {
  expect(keyword);
  parseCallExpr(keyword == K::Go ? "go" : "defer");
  expectSemi();
}

void Checker::parseReturnStmt() {
  expect(K::Return);
  if (tok_.kind != K::Semicolon && tok_.kind != K::RBrace) parseList(true);
  expectSemi();
}

void Checker::parseBranchStmt(TokenKind keyword) {
  expect(keyword);
  if (keyword != K::Fallthrough && tok_.kind == K::Ident) parseIdent();
  expectSemi();
}

// The condition or tag of a control clause, read as a simple statement.
void Checker::makeExpr(const Stmt* s, std::string_view want) {
  if (s == nullptr) return;
  if (s->kind == StmtKind::Expr) {
    checkExpr(s->x);
    return;
  }
  const char* found = s->kind == StmtKind::Assign ? "assignment" : "simple statement";
  error(s->pos, "expected " + std::string(want) + ", found " + found +
                    " (missing parentheses around composite literal?)");
}

void Checker::parseIfHeader() {
  if (tok_.kind == K::LBrace) {
    error(tok_.pos, "missing condition in if statement");
    return;
  }
  const int outerLev = exprLev_;
  exprLev_ = -1;
  std::optional<Stmt> init;
  if (tok_.kind != K::Semicolon) {
    // A common mistake: "if var x = ...".
    if (tok_.kind == K::Var) {
      next();
      error(tok_.pos, "var declaration not allowed in 'IF' initializer");
    }
    init = parseSimpleStmt(StmtMode::Basic, nullptr);
  }
  std::optional<Stmt> cond;
  bool semi = false;
  Pos semiPos;
  bool semiNewline = false;
  if (tok_.kind != K::LBrace) {
    if (tok_.kind == K::Semicolon) {
      semi = true;
      semiPos = tok_.pos;
      semiNewline = tok_.lit == "\n";
      next();
    } else {
      expect(K::Semicolon);
    }
    if (tok_.kind != K::LBrace) cond = parseSimpleStmt(StmtMode::Basic, nullptr);
  } else {
    cond = init;
  }
  if (cond) {
    makeExpr(&*cond, "boolean expression");
  } else if (semi) {
    error(semiPos, semiNewline ? "unexpected newline, expecting { after if clause" : "missing condition in if statement");
  }
  exprLev_ = outerLev;
}

void Checker::parseIfStmt() {
  enter();
  expect(K::If);
  parseIfHeader();
  parseBody();
  if (tok_.kind == K::Else) {
    next();
    switch (tok_.kind) {
      case K::If:
        parseIfStmt();
        break;
      case K::LBrace:
        parseBody();
        expectSemi();
        break;
      default:
        errorExpected(tok_.pos, "if statement or block");
    }
  } else {
    expectSemi();
  }
  leave();
}

void Checker::parseCaseClause(bool typeSwitch) {
  if (tok_.kind == K::Case) {
    next();
    if (typeSwitch) {
      parseType();
      while (tok_.kind == K::Comma) {
        next();
        parseType();
      }
    } else {
      parseList(true);
    }
  } else {
    expect(K::Default);
  }
  expect(K::Colon);
  parseStmtList();
}

bool Checker::isTypeSwitchGuard(const Stmt* s) {
  if (s == nullptr) return false;
  const auto isTypeSwitchAssert = [](const Node* x) { return x->kind == NodeKind::TypeAssert && x->x == nullptr; };
  if (s->kind == StmtKind::Expr) return isTypeSwitchAssert(s->x);
  if (s->kind != StmtKind::Assign || s->lhs != 1 || s->rhs != 1 || s->x == nullptr || !isTypeSwitchAssert(s->x)) {
    return false;
  }
  if (s->tok == K::Assign) {
    error(s->tokPos, "expected ':=', found '='");
    return true;
  }
  return s->tok == K::Define;
}

void Checker::parseSwitchStmt() {
  expect(K::Switch);
  std::optional<Stmt> s2;
  if (tok_.kind != K::LBrace) {
    const int outerLev = exprLev_;
    exprLev_ = -1;
    if (tok_.kind != K::Semicolon) s2 = parseSimpleStmt(StmtMode::Basic, nullptr);
    if (tok_.kind == K::Semicolon) {
      next();
      s2.reset();
      if (tok_.kind != K::LBrace) s2 = parseSimpleStmt(StmtMode::Basic, nullptr);
    }
    exprLev_ = outerLev;
  }
  const bool typeSwitch = isTypeSwitchGuard(s2 ? &*s2 : nullptr);
  expect(K::LBrace);
  while (tok_.kind == K::Case || tok_.kind == K::Default) parseCaseClause(typeSwitch);
  expect(K::RBrace);
  expectSemi();
  if (!typeSwitch) makeExpr(s2 ? &*s2 : nullptr, "switch expression");
}

void Checker::parseCommClause() {
  if (tok_.kind == K::Case) {
    next();
    std::vector<Node*> lhs = parseList(false);
    if (tok_.kind == K::Arrow) {
      // A send.
      if (lhs.size() > 1) errorExpected(lhs.front()->pos, "1 expression");
      next();
      parseRhs();
    } else if (const TokenKind tok = tok_.kind; tok == K::Assign || tok == K::Define) {
      // A receive with assignment.
      if (lhs.size() > 2) {
        errorExpected(lhs.front()->pos, "1 or 2 expressions");
        lhs.resize(2);
      }
      next();
      parseRhs();
      if (tok == K::Define) checkAssignStmt(lhs);
    } else if (lhs.size() > 1) {
      errorExpected(lhs.front()->pos, "1 expression");
    }
  } else {
    expect(K::Default);
  }
  expect(K::Colon);
  parseStmtList();
}

void Checker::parseSelectStmt() {
  expect(K::Select);
  expect(K::LBrace);
  while (tok_.kind == K::Case || tok_.kind == K::Default) parseCommClause();
  expect(K::RBrace);
  expectSemi();
}

void Checker::parseForStmt() {
  expect(K::For);
  std::optional<Stmt> s2;
  bool isRange = false;
  if (tok_.kind != K::LBrace) {
    const int outerLev = exprLev_;
    exprLev_ = -1;
    if (tok_.kind != K::Semicolon) {
      if (tok_.kind == K::Range) {
        // "for range x"
        next();
        parseRhs();
        s2 = Stmt{};
        s2->kind = StmtKind::Assign;
        isRange = true;
      } else {
        s2 = parseSimpleStmt(StmtMode::RangeOk, &isRange);
      }
    }
    if (!isRange && tok_.kind == K::Semicolon) {
      next();
      s2.reset();
      if (tok_.kind != K::Semicolon) s2 = parseSimpleStmt(StmtMode::Basic, nullptr);
      expectSemi();
      if (tok_.kind != K::LBrace) parseSimpleStmt(StmtMode::Basic, nullptr);
    }
    exprLev_ = outerLev;
  }
  parseBody();
  expectSemi();
  if (isRange) {
    if (s2->lhs > 2) errorExpected(s2->lastLhs, "at most 2 expressions");
  } else {
    makeExpr(s2 ? &*s2 : nullptr, "boolean or range expression");
  }
}

void Checker::parseStmt() {
  enter();
  switch (tok_.kind) {
    case K::Const:
    case K::Type:
    case K::Var:
      parseDecl(isStmtStart);
      break;
    case K::Ident:
    case K::Int:
    case K::Float:
    case K::Imag:
    case K::Char:
    case K::String:
    case K::Func:
    case K::LParen:
    case K::LBrack:
    case K::Struct:
    case K::Map:
    case K::Chan:
    case K::Interface:
    case K::Add:
    case K::Sub:
    case K::Mul:
    case K::And:
    case K::Xor:
    case K::Arrow:
    case K::Not:
      if (parseSimpleStmt(StmtMode::LabelOk, nullptr).kind != StmtKind::Labeled) expectSemi();
      break;
    case K::Go:
    case K::Defer:
      parseGoOrDeferStmt(tok_.kind);
      break;
    case K::Return:
      parseReturnStmt();
      break;
    case K::Break:
    case K::Continue:
    case K::Goto:
    case K::Fallthrough:
      parseBranchStmt(tok_.kind);
      break;
    case K::LBrace:
      parseBody();
      expectSemi();
      break;
    case K::If:
      parseIfStmt();
      break;
    case K::Switch:
      parseSwitchStmt();
      break;
    case K::Select:
      parseSelectStmt();
      break;
    case K::For:
      parseForStmt();
      break;
    case K::Semicolon:
      next();
      break;
    case K::RBrace:
      break;  // an empty statement before the brace
    default:
      errorExpected(tok_.pos, "statement");
      advance(isStmtStart);
  }
  leave();
}

}  // namespace vask::goformat
