// The checker's statements.
#include <optional>
#include <string>
#include <vector>

#include "goformat/checker.h"

namespace vask::goformat {

using K = TokenKind;

// Returns the end of the last statement, if any.
std::optional<Pos> Checker::parseStmtList() {
  std::optional<Pos> end;
  // The token that ends the list is left for the caller: parseBody needs the "}", and the switch
  // and select loops need the next "case" or "default".
  while (tok_.kind != K::Case && tok_.kind != K::Default && tok_.kind != K::RBrace && tok_.kind != K::Eof) {
    end = parseStmt();
  }
  return end;
}

// Returns the end of the block: after its closing brace or, where that is
// missing, the end of its last statement.
Pos Checker::parseBody() {
  const Pos lbrace = expect(K::LBrace);
  const std::optional<Pos> last = parseStmtList();
  const Pos rbrace = expect2(K::RBrace);
  // An invalid position from expect2 means the brace was missing. A function literal takes this
  // end as its own, and messages may be placed there.
  if (rbrace.valid()) return after(rbrace, 1);
  return last ? *last : after(lbrace, 1);
}

// Where a message at the end of a node that reaches past the text stands:
// at its end.
Pos Checker::safePos(Pos pos) const { return pos.offset > scanner_.size() && tok_.kind == K::Eof ? tok_.pos : pos; }

Checker::Stmt Checker::parseSimpleStmt(StmtMode mode, bool* isRange) {
  // Read as a left side, so "=" ends the list instead of becoming a comparison. What follows the
  // list decides the kind of statement.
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
      // "range" is accepted only from parseForStmt and only after ":=" or "=". s.x stays null
      // here, which isTypeSwitchGuard has to allow for.
      if (mode == StmtMode::RangeOk && tok_.kind == K::Range && (s.tok == K::Define || s.tok == K::Assign)) {
        next();
        s.end = parseRhs()->end;
        s.rhs = 1;
        if (isRange != nullptr) *isRange = true;
      } else {
        const std::vector<Node*> y = parseList(true);
        s.rhs = static_cast<int>(y.size());
        s.x = y.front();
        s.end = y.back()->end;
      }
      if (s.tok == K::Define) checkAssignStmt(x);
      return s;
    }
    default:
      break;
  }
  // After this error only the first expression counts: "a, b++" goes on as if it were "a++".
  if (x.size() > 1) errorExpected(x.front()->pos, "1 expression");
  switch (tok_.kind) {
    case K::Colon: {
      const Pos colon = tok_.pos;
      next();
      if (mode == StmtMode::LabelOk && x.front()->kind == NodeKind::Ident) {
        s.kind = StmtKind::Labeled;
        // The labeled statement is read here in full, including its semicolon. That is why
        // parseStmt must not ask for another one when it gets Labeled back.
        s.end = parseStmt();
        return s;
      }
      error(colon, "illegal label declaration");
      s.kind = StmtKind::Bad;
      s.end = after(colon, 1);
      return s;
    }
    case K::Arrow:
      next();
      s.kind = StmtKind::Send;
      s.end = parseRhs()->end;
      return s;
    case K::Inc:
    case K::Dec:
      s.kind = StmtKind::IncDec;
      // Both operators are two characters wide.
      s.end = after(tok_.pos, 2);
      next();
      return s;
    default:
      s.kind = StmtKind::Expr;
      s.x = x.front();
      s.end = s.x->end;
      return s;
  }
}

void Checker::checkAssignStmt(const std::vector<Node*>& lhs) {
  for (const Node* x : lhs) {
    // Each offending operand gets its own error, so "a.x, b[0] := 1, 2" gives two.
    if (x->kind != NodeKind::Ident) errorExpected(x->pos, "identifier on left side of :=");
  }
}

// The call of a go or defer statement, or null.
const Checker::Node* Checker::parseCallExpr(std::string_view callType) {
  const Node* x = parseRhsOrType();  // a conversion, like (some type)(x), is a call too
  if (x->kind == NodeKind::Call) return x;
  // A Bad node stands for an error already reported, so it gets no second message.
  if (x->kind != NodeKind::Bad)
    error(safePos(x->end), "function must be invoked in " + std::string(callType) + " statement");
  return nullptr;
}

Pos Checker::parseGoOrDeferStmt(TokenKind keyword) {
  const Pos pos = expect(keyword);
  const std::string_view name = tokenString(keyword);
  const Node* call = parseCallExpr(name);
  expectSemi();
  // Without a call the statement ends after its keyword: a "defer" at column 3 ends at column 8.
  return call != nullptr ? call->end : after(pos, static_cast<int32_t>(name.size()));
}

Pos Checker::parseReturnStmt() {
  const Pos pos = expect(K::Return);
  Pos end = after(pos, 6);
  // A bare "return" may be followed directly by a brace, as in "{ return }".
  if (tok_.kind != K::Semicolon && tok_.kind != K::RBrace) end = parseList(true).back()->end;
  expectSemi();
  return end;
}

Pos Checker::parseBranchStmt(TokenKind keyword) {
  const Pos pos = expect(keyword);
  Pos end = after(pos, static_cast<int32_t>(tokenString(keyword).size()));
  // fallthrough takes no label, so in "fallthrough L" the name is left for expectSemi to meet.
  if (keyword != K::Fallthrough && tok_.kind == K::Ident) end = parseIdent()->end;
  expectSemi();
  return end;
}

// The condition or tag of a control clause, read as a simple statement.
void Checker::makeExpr(const Stmt* s, std::string_view want) {
  // Null means the clause was left out, as in "for {" or "switch {", which is allowed.
  // parseIfHeader reports a missing condition itself.
  if (s == nullptr) return;
  if (s->kind == StmtKind::Expr) {
    checkExpr(s->x);
    return;
  }
  // The hint fits cases like "if v := T{1}; v.ok {": in a control clause the brace after T opens
  // the block, so the header ends as the assignment "v := T", which is then taken as the
  // condition.
  const char* found = s->kind == StmtKind::Assign ? "assignment" : "simple statement";
  error(s->pos,
        "expected " + std::string(want) + ", found " + found + " (missing parentheses around composite literal?)");
}

void Checker::parseIfHeader() {
  if (tok_.kind == K::LBrace) {
    error(tok_.pos, "missing condition in if statement");
    return;
  }
  const int outerLev = exprLev_;
  // Set to -1 rather than lowered by one, so the ban on bare composite literals holds however deep
  // the if statement stands. It must be restored before the body is read.
  exprLev_ = -1;
  std::optional<Stmt> init;
  if (tok_.kind != K::Semicolon) {
    // A common mistake: "if var x = ...".
    if (tok_.kind == K::Var) {
      next();
      // next() comes first, so the error stands at the token after "var", and the rest is then
      // read as an ordinary initializer.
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
      // A semicolon whose text is a newline was put in by the scanner. "if x" with its brace on
      // the next line therefore gets the newline message, while "if x; {" is told that the
      // condition is missing.
      semiNewline = tok_.lit == "\n";
      next();
    } else {
      expect(K::Semicolon);
    }
    if (tok_.kind != K::LBrace) cond = parseSimpleStmt(StmtMode::Basic, nullptr);
  } else {
    // With no semicolon, the one statement read was the condition, not an initializer.
    cond = init;
  }
  if (cond) {
    makeExpr(&*cond, "boolean expression");
  } else if (semi) {
    error(semiPos,
          semiNewline ? "unexpected newline, expecting { after if clause" : "missing condition in if statement");
  }
  exprLev_ = outerLev;
}

Pos Checker::parseIfStmt() {
  // An "else if" calls this method again before leave(), so each link of a long chain adds a
  // level.
  enter();
  expect(K::If);
  parseIfHeader();
  Pos end = parseBody();
  if (tok_.kind == K::Else) {
    next();
    switch (tok_.kind) {
      case K::If:
        // The nested call has already dealt with the closing semicolon, so none is expected here.
        end = parseIfStmt();
        break;
      case K::LBrace:
        end = parseBody();
        expectSemi();
        break;
      default:
        errorExpected(tok_.pos, "if statement or block");
        end = tok_.pos;
    }
  } else {
    expectSemi();
  }
  leave();
  return end;
}

void Checker::parseCaseClause(bool typeSwitch) {
  if (tok_.kind == K::Case) {
    next();
    // The guard decides how the list is read: in a type switch "case []int, error:" holds types,
    // which parseList would reject through checkExpr.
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
  // A guard needs exactly one operand on each side, so "a, b := x.(type)" is no guard.
  if (s->kind != StmtKind::Assign || s->lhs != 1 || s->rhs != 1 || s->x == nullptr || !isTypeSwitchAssert(s->x)) {
    return false;
  }
  if (s->tok == K::Assign) {
    error(s->tokPos, "expected ':=', found '='");
    // "switch y = x.(type)" is reported but still counts as a type switch, so that its cases are
    // read as types and cause no further errors.
    return true;
  }
  return s->tok == K::Define;
}

Pos Checker::parseSwitchStmt() {
  expect(K::Switch);
  std::optional<Stmt> s2;
  if (tok_.kind != K::LBrace) {
    const int outerLev = exprLev_;
    exprLev_ = -1;
    if (tok_.kind != K::Semicolon) s2 = parseSimpleStmt(StmtMode::Basic, nullptr);
    if (tok_.kind == K::Semicolon) {
      next();
      // What came before the semicolon was the initializer. It is dropped, so "switch x := f(); {"
      // counts as having no tag.
      s2.reset();
      if (tok_.kind != K::LBrace) s2 = parseSimpleStmt(StmtMode::Basic, nullptr);
    }
    exprLev_ = outerLev;
  }
  // Must be settled before the cases are read, since it chooses between types and values in them.
  const bool typeSwitch = isTypeSwitchGuard(s2 ? &*s2 : nullptr);
  expect(K::LBrace);
  while (tok_.kind == K::Case || tok_.kind == K::Default) parseCaseClause(typeSwitch);
  const Pos rbrace = expect(K::RBrace);
  expectSemi();
  // A guard such as "y := x.(type)" is an assignment, which makeExpr would report, so only
  // ordinary switches are checked.
  if (!typeSwitch) makeExpr(s2 ? &*s2 : nullptr, "switch expression");
  return after(rbrace, 1);
}

void Checker::parseCommClause() {
  if (tok_.kind == K::Case) {
    next();
    // Read as a left side, so the "=" of "case v = <-ch:" is left to be seen below. A plain
    // receive, "case <-ch:", is already complete in this list.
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
        // Cut to two so that checkAssignStmt doesn't add errors for the surplus operands.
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

Pos Checker::parseSelectStmt() {
  expect(K::Select);
  expect(K::LBrace);
  while (tok_.kind == K::Case || tok_.kind == K::Default) parseCommClause();
  const Pos rbrace = expect(K::RBrace);
  expectSemi();
  return after(rbrace, 1);
}

Pos Checker::parseForStmt() {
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
        // lhs stays 0, so the check after the body accepts a range without variables. The
        // statement exists because that check reads s2 whenever isRange is set.
        s2->kind = StmtKind::Assign;
        isRange = true;
      } else {
        s2 = parseSimpleStmt(StmtMode::RangeOk, &isRange);
      }
    }
    // Three clauses: the initializer is dropped and s2 becomes the condition, the only part
    // checked later. "for i := 0; i < 3; i++ {" leaves "i < 3" in s2, and "for ;; {" leaves it
    // empty, which makeExpr accepts.
    if (!isRange && tok_.kind == K::Semicolon) {
      next();
      s2.reset();
      if (tok_.kind != K::Semicolon) s2 = parseSimpleStmt(StmtMode::Basic, nullptr);
      expectSemi();
      if (tok_.kind != K::LBrace) parseSimpleStmt(StmtMode::Basic, nullptr);
    }
    exprLev_ = outerLev;
  }
  const Pos end = parseBody();
  expectSemi();
  if (isRange) {
    // Placed at the last operand: "for a, b, c := range x" is reported at c.
    if (s2->lhs > 2) errorExpected(s2->lastLhs, "at most 2 expressions");
  } else {
    // Catches "for x := 1 {", where a lone assignment stands in place of the condition.
    makeExpr(s2 ? &*s2 : nullptr, "boolean or range expression");
  }
  return end;
}

// Returns the end of the statement.
Pos Checker::parseStmt() {
  enter();
  Pos end;
  switch (tok_.kind) {
    case K::Const:
    case K::Type:
    case K::Var:
      end = parseDecl(isStmtStart);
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
    case K::Not: {
      // Any of these tokens can begin an expression or a type, and an assignment, send or label
      // starts with an expression too, so parseSimpleStmt sorts them out.
      const Stmt s = parseSimpleStmt(StmtMode::LabelOk, nullptr);
      if (s.kind != StmtKind::Labeled) expectSemi();
      end = s.end;
      break;
    }
    case K::Go:
    case K::Defer:
      end = parseGoOrDeferStmt(tok_.kind);
      break;
    case K::Return:
      end = parseReturnStmt();
      break;
    case K::Break:
    case K::Continue:
    case K::Goto:
    case K::Fallthrough:
      end = parseBranchStmt(tok_.kind);
      break;
    case K::LBrace:
      end = parseBody();
      expectSemi();
      break;
    case K::If:
      end = parseIfStmt();
      break;
    case K::Switch:
      end = parseSwitchStmt();
      break;
    case K::Select:
      end = parseSelectStmt();
      break;
    case K::For:
      end = parseForStmt();
      break;
    case K::Semicolon:
      // An empty statement; one the lexer put in ends where it stands.
      end = tok_.lit == "\n" ? tok_.pos : after(tok_.pos, 1);
      next();
      break;
    case K::RBrace:
      // parseStmtList stops before "}", so this is reached after a label, as in "{ L: }". The
      // brace isn't consumed, since the enclosing block needs it.
      end = tok_.pos;  // an empty statement before the brace
      break;
    default:
      errorExpected(tok_.pos, "statement");
      // Skips to a token that can start a statement, so that the caller's loop can resume there.
      advance(isStmtStart);
      end = tok_.pos;
  }
  leave();
  return end;
}

}  // namespace vask::goformat
