// The checker's expressions.
#include <string>
#include <utility>
#include <vector>

#include "goformat/checker.h"

namespace vask::goformat {

using K = TokenKind;

// Reads at least one expression, so the returned list is never empty and callers may use front()
// and back() unchecked. A bare type among the items is reported by checkExpr and replaced by a Bad
// node, which keeps the count of items right.
std::vector<Checker::Node*> Checker::parseExprList() {
  std::vector<Node*> list{checkExpr(parseExpr())};
  while (tok_.kind == K::Comma) {
    next();
    list.push_back(checkExpr(parseExpr()));
  }
  return list;
}

// inRhs tells parseBinaryExpr how to take "=". With false, "a = b" stops before the "=", so that
// parseSimpleStmt can see an assignment; with true, the "=" is treated as a mistyped "==". The
// outer setting is put back because lists nest, for example through a function literal's body.
std::vector<Checker::Node*> Checker::parseList(bool inRhs) {
  const bool outer = inRhs_;
  inRhs_ = inRhs;
  std::vector<Node*> list = parseExprList();
  inRhs_ = outer;
  return list;
}

Checker::Node* Checker::parseFuncTypeOrLit() {
  Node* type = parseFuncType();
  if (tok_.kind != K::LBrace) return type;
  // The body is a fresh context: inside "if f(func() { x = T{1} }) {" the literal T{1} must not be
  // cut short by the if clause, so the level is raised for as long as the body is read.
  ++exprLev_;
  const Pos end = parseBody();
  --exprLev_;
  return make(NodeKind::FuncLit, type->pos, end);
}

Checker::Node* Checker::parseOperand() {
  const Pos pos = tok_.pos;
  switch (tok_.kind) {
    case K::Ident:
      return parseIdent();
    case K::Int:
    case K::Float:
    case K::Imag:
    case K::Char:
    case K::String: {
      Node* lit = make(NodeKind::BasicLit, pos, tokEnd());
      next();
      return lit;
    }
    case K::LParen: {
      next();
      // Parentheses lift the ban on composite literals in a control clause: there exprLev_ is -1,
      // becomes 0 here, and "if x == (T{1}) {" reads T{1} as a literal.
      ++exprLev_;
      Node* x = parseRhsOrType();  // a type may be parenthesized too
      --exprLev_;
      const Pos rparen = expect(K::RParen);
      Node* paren = make(NodeKind::Paren, pos, after(rparen, 1));
      paren->x = x;
      return paren;
    }
    case K::Func:
      return parseFuncTypeOrLit();
    default:
      break;
  }
  if (Node* type = tryIdentOrType()) return type;
  errorExpected(pos, "operand");
  advance(isStmtStart);
  // The Bad node spans all that advance skipped, so an enclosing node still gets a usable end.
  return bad(pos, tok_.pos);
}

Checker::Node* Checker::parseTypeAssertion(Node* x) {
  expect(K::LParen);
  // isTypeSwitchGuard recognizes a type switch by this null, so it must stay null for "type"
  // alone.
  Node* type = nullptr;  // none in ".(type)"
  if (tok_.kind == K::Type) {
    next();
  } else {
    type = parseType();
  }
  const Pos rparen = expect(K::RParen);
  Node* n = make(NodeKind::TypeAssert, x->pos, after(rparen, 1));
  n->x = type;
  return n;
}

Checker::Node* Checker::parseIndexOrSliceOrInstance(Node* x) {
  expect(K::LBrack);
  // "a[]" is reported, yet an Index node is returned, so parsing goes on behind the bracket as if
  // an index had been there.
  if (tok_.kind == K::RBrack) {
    errorExpected(tok_.pos, "operand");
    const Pos rbrack = tok_.pos;
    next();
    return make(NodeKind::Index, x->pos, after(rbrack, 1));
  }
  ++exprLev_;
  Node* index[3] = {nullptr, nullptr, nullptr};
  Pos colons[2];
  int ncolons = 0;
  int args = 0;
  if (tok_.kind != K::Colon) index[0] = parseRhsOrType();
  if (tok_.kind == K::Colon) {
    // The n-th colon fills index[n], so "a[i:j:k]" gives index[0] to index[2]. At most two colons
    // are taken, which keeps both arrays within bounds; a third one is left for expect(RBrack) to
    // meet.
    while (tok_.kind == K::Colon && ncolons < 2) {
      colons[ncolons++] = tok_.pos;
      next();
      if (tok_.kind != K::Colon && tok_.kind != K::RBrack && tok_.kind != K::Eof) index[ncolons] = parseRhs();
    }
  } else if (tok_.kind == K::Comma) {
    // Type arguments.
    args = 1;
    // A trailing comma is allowed and adds nothing: "T[int,]" ends with args 1 and becomes an
    // Index, while "T[int, string]" ends with 2 and becomes an IndexList.
    while (tok_.kind == K::Comma) {
      next();
      if (tok_.kind != K::RBrack && tok_.kind != K::Eof) {
        parseType();
        ++args;
      }
    }
  }
  --exprLev_;
  const Pos rbrack = expect(K::RBrack);
  if (ncolons > 0) {
    // Only the three-index form demands its later indices. "a[::]" gives two errors, one at each
    // colon, whereas "a[:]" has one colon and gives none.
    if (ncolons == 2) {
      if (index[1] == nullptr) error(colons[0], "2nd index required in 3-index slice");
      if (index[2] == nullptr) error(colons[1], "3rd index required in 3-index slice");
    }
    return make(NodeKind::Slice, x->pos, after(rbrack, 1));
  }
  return make(args > 1 ? NodeKind::IndexList : NodeKind::Index, x->pos, after(rbrack, 1));
}

Checker::Node* Checker::parseCallOrConversion(Node* fun) {
  expect(K::LParen);
  ++exprLev_;
  int args = 0;
  Node* first = nullptr;
  bool ellipsis = false;
  // "..." must follow the last argument, so it ends the loop. In "f(a..., b)" the comma is still
  // consumed, and expectClosing then finds b where ")" should be.
  while (tok_.kind != K::RParen && tok_.kind != K::Eof && !ellipsis) {
    Node* arg = parseRhsOrType();  // make and new take a type
    if (args++ == 0) first = arg;
    if (tok_.kind == K::Ellipsis) {
      ellipsis = true;
      next();
    }
    if (!atComma("argument list", K::RParen)) break;
    next();
  }
  --exprLev_;
  const Pos rparen = expectClosing(K::RParen, "argument list");
  Node* call = make(NodeKind::Call, fun->pos, after(rparen, 1));
  call->x = fun;
  // Null for a call without arguments; extractName therefore tests args before it looks at y.
  call->y = first;
  call->args = args;
  call->ellipsis = ellipsis;
  return call;
}

Checker::Node* Checker::parseValue() {
  // Within a composite literal an element may leave out its type, as in "[][]int{{1}, {2}}". The
  // null type makes the node start at its brace.
  if (tok_.kind == K::LBrace) return parseLiteralValue(nullptr);
  return checkExpr(parseExpr());
}

Checker::Node* Checker::parseElement() {
  Node* x = parseValue();
  if (tok_.kind != K::Colon) return x;
  next();
  const Node* value = parseValue();
  return make(NodeKind::KeyValue, x->pos, value->end);
}

Checker::Node* Checker::parseLiteralValue(Node* type) {
  // Go's parser does not count this nesting; it is counted here all the
  // same, since the checker's stack is all that limits it.
  enter();
  const Pos lbrace = expect(K::LBrace);
  ++exprLev_;
  while (tok_.kind != K::RBrace && tok_.kind != K::Eof) {
    parseElement();
    if (!atComma("composite literal", K::RBrace)) break;
    next();
  }
  --exprLev_;
  const Pos rbrace = expectClosing(K::RBrace, "composite literal");
  leave();
  return make(NodeKind::CompositeLit, type != nullptr ? type->pos : lbrace, after(rbrace, 1));
}

// x must be an expression, not a type.
Checker::Node* Checker::checkExpr(Node* x) {
  // Parentheses don't hide a type: "([]int)" is rejected too, with the error at the outer
  // parenthesis. Star and Index nodes pass, since "*x" and "x[i]" look the same for types and
  // values. The Bad node returned passes later checks, so one mistake isn't reported twice.
  switch (unparen(x)->kind) {
    case NodeKind::KeyValue:
    case NodeKind::Ellipsis:
    case NodeKind::ArrayType:
    case NodeKind::StructType:
    case NodeKind::FuncType:
    case NodeKind::InterfaceType:
    case NodeKind::MapType:
    case NodeKind::ChanType:
      errorExpected(x->pos, "expression");
      return bad(x->pos, x->end);
    default:
      return x;
  }
}

// x may be a type, but not an array type of length "...".
Checker::Node* Checker::checkExprOrType(Node* x) {
  const Node* t = unparen(x);
  // "[...]T" is valid just before a literal's brace. parsePrimaryExpr turns "[...]int{1}" into a
  // CompositeLit before this test sees it, so what is left here is an array type without a
  // literal. A missing length, as in "[]T", has a null x.
  if (t->kind == NodeKind::ArrayType && t->x != nullptr && t->x->kind == NodeKind::Ellipsis) {
    error(t->x->pos, "expected array length, found '...'");
    return bad(x->pos, x->end);
  }
  return x;
}

Checker::Node* Checker::unparen(Node* x) {
  while (x->kind == NodeKind::Paren) x = x->x;
  return x;
}

Checker::Node* Checker::parsePrimaryExpr(Node* x) {
  // A non-null x is an operand the caller has already read; the loop then only adds suffixes to
  // it.
  if (x == nullptr) x = parseOperand();
  // Each step counts as a level of nesting, as in Go's parser.
  int levels = 0;
  for (;;) {
    // The final pass, which finds no suffix, counts as well. "a.b(c)" takes three passes, so each
    // return must subtract levels, here 3, to leave nesting_ as it was on entry.
    ++levels;
    enter();
    switch (tok_.kind) {
      case K::Period:
        next();
        if (tok_.kind == K::Ident) {
          Node* base = checkExprOrType(x);
          const Node* sel = parseIdent();
          x = make(NodeKind::Selector, base->pos, sel->end);
        } else if (tok_.kind == K::LParen) {
          x = parseTypeAssertion(checkExpr(x));
        } else {
          const Pos pos = tok_.pos;
          errorExpected(pos, "selector or type assertion");
          // A "}" is kept, so that in "{ x. }" it can still close the block.
          if (tok_.kind != K::RBrace) next();  // progress
          x = make(NodeKind::Selector, x->pos, after(pos, 1));
        }
        break;
      case K::LBrack:
        x = parseIndexOrSliceOrInstance(checkExpr(x));
        break;
      case K::LParen:
        x = parseCallOrConversion(checkExprOrType(x));
        break;
      case K::LBrace: {
        // A composite literal, if x can be its type.
        const Node* t = unparen(x);
        switch (t->kind) {
          case NodeKind::Bad:
          case NodeKind::Ident:
          case NodeKind::Selector:
          case NodeKind::Index:
          case NodeKind::IndexList:
            // In a control clause, "{" starts the block.
            if (exprLev_ < 0) {
              nesting_ -= levels;
              return x;
            }
            break;
          // These can't be mistaken for a condition's end, so their brace opens a literal even in
          // a control clause. In "for range []int{1} {" the first brace starts the literal; the
          // second then meets a CompositeLit, falls to the default case and is left for the block.
          case NodeKind::ArrayType:
          case NodeKind::StructType:
          case NodeKind::MapType:
            break;
          default:
            nesting_ -= levels;
            return x;
        }
        if (t != x) error(t->pos, "cannot parenthesize type in composite literal");
        x = parseLiteralValue(x);
        break;
      }
      default:
        nesting_ -= levels;
        return x;
    }
  }
}

Checker::Node* Checker::parseUnaryExpr() {
  // Prefix operators recurse, so a run such as "----x" uses up one level for each operator.
  enter();
  Node* result = nullptr;
  const Pos pos = tok_.pos;
  switch (tok_.kind) {
    case K::Add:
    case K::Sub:
    case K::Not:
    case K::Xor:
    case K::And:
    case K::Tilde: {
      const TokenKind op = tok_.kind;
      next();
      Node* x = checkExpr(parseUnaryExpr());
      result = make(NodeKind::Unary, pos, x->end);
      result->op = op;
      result->x = x;
      break;
    }
    case K::Arrow: {
      next();
      Node* x = parseUnaryExpr();
      if (x->kind == NodeKind::ChanType) {
        // "<-chan T": the arrow belongs to the channel type, and to
        // nested ones in turn.
        Pos arrow = pos;
        int dir = kSend;
        Node* type = x;
        // Each round gives the pending arrow to one channel type and takes that type's own arrow
        // as the next pending one. "<-chan<- chan int" was read as an arrow before "chan<- (chan
        // int)"; after two rounds it is "<-chan (<-chan int)". The loop ends once the type just
        // changed was not send-only or its element is no channel.
        for (bool ok = true; ok && dir == kSend;) {
          if (type->dir == kRecv) errorExpected(type->at, "'chan'");
          const Pos inner = type->at;
          type->pos = arrow;
          type->at = arrow;
          arrow = inner;
          dir = type->dir;
          type->dir = kRecv;
          ok = type->x->kind == NodeKind::ChanType;
          type = type->x;
        }
        // An arrow is left over with no channel to take it: in "<-chan<- int" the second arrow is
        // reported.
        if (dir == kSend) errorExpected(arrow, "channel type");
        result = x;
      } else {
        x = checkExpr(x);
        result = make(NodeKind::Unary, pos, x->end);
        result->op = K::Arrow;
        result->x = x;
      }
      break;
    }
    case K::Mul: {
      next();
      // This is either a dereference or a pointer type, so unlike the other prefix operators it
      // accepts a type as operand.
      Node* x = checkExprOrType(parseUnaryExpr());
      result = make(NodeKind::Star, pos, x->end);
      result->x = x;
      break;
    }
    default:
      result = parsePrimaryExpr(nullptr);
  }
  leave();
  return result;
}

// Precedence climbing: takes operators of precedence prec1 or higher. The right side is read with
// prec + 1, so equal operators group to the left: in "a - b - c" the inner call stops at the
// second "-", giving "(a - b) - c". With check off, types may stand as operands.
Checker::Node* Checker::parseBinaryExpr(Node* x, int prec1, bool check) {
  if (x == nullptr) x = parseUnaryExpr();
  int levels = 0;
  for (;;) {
    ++levels;
    enter();
    TokenKind op = tok_.kind;
    // In a value, "=" is a mistyped "==".
    if (inRhs_ && op == K::Assign) op = K::Eql;
    const int prec = precedence(op);
    if (prec < prec1) {
      nesting_ -= levels;
      return x;
    }
    // When op was changed to "==" above, the token is still "=", so expect reports the mismatch.
    const Pos opPos = expect(op);
    Node* y = parseBinaryExpr(nullptr, prec + 1, check);
    if (check) {
      x = checkExpr(x);
      y = checkExpr(y);
    }
    Node* bin = make(NodeKind::Binary, x->pos, y->end);
    bin->op = op;
    bin->at = opPos;
    bin->x = x;
    bin->y = y;
    x = bin;
  }
}

// The result itself isn't checked; the caller picks checkExpr or checkExprOrType.
Checker::Node* Checker::parseExpr() { return parseBinaryExpr(nullptr, kLowestPrec + 1, true); }

Checker::Node* Checker::parseRhs() {
  const bool outer = inRhs_;
  inRhs_ = true;
  Node* x = checkExpr(parseExpr());
  inRhs_ = outer;
  return x;
}

Checker::Node* Checker::parseRhsOrType() {
  const bool outer = inRhs_;
  inRhs_ = true;
  Node* x = checkExprOrType(parseExpr());
  inRhs_ = outer;
  return x;
}

// In "type T[P C]" and the like: the name of the first type parameter and
// its constraint, if x reads as such.
Checker::NameType Checker::extractName(Node* x, bool force) {
  // "[P *C]" could be an array length P times C or a parameter P with constraint *C. It is split
  // only if force is set or the right side can only be a type. A null name in the result means x
  // is not a parameter, and type then holds x unchanged.
  switch (x->kind) {
    case NodeKind::Ident:
      return NameType{x, nullptr};
    case NodeKind::Binary:
      if (x->op == K::Mul) {
        if (x->x->kind == NodeKind::Ident && (force || isTypeElem(x->y))) {
          Node* star = make(NodeKind::Star, x->at, x->y->end);
          star->x = x->y;
          return NameType{x->x, star};
        }
      } else if (x->op == K::Or) {
        // Type evidence on the right settles the left: in "P *T | ~int" the "~int" forces "P *T"
        // apart, and the result is P with "*T | ~int". The new node is a copy, so x keeps its
        // shape.
        const NameType inner = extractName(x->x, force || isTypeElem(x->y));
        if (inner.name != nullptr && inner.type != nullptr) {
          Node* op = make(NodeKind::Binary, inner.type->pos, x->end);
          *op = *x;
          op->pos = inner.type->pos;
          op->x = inner.type;
          return NameType{inner.name, op};
        }
      }
      break;
    case NodeKind::Call:
      if (x->x->kind == NodeKind::Ident && x->args == 1 && !x->ellipsis && (force || isTypeElem(x->y))) {
        return NameType{x->x, x->y};
      }
      break;
    default:
      break;
  }
  return NameType{nullptr, x};
}

// True only for forms that can't be values. Names, selectors and "*x" are ambiguous and give
// false; one sure side is enough for a binary expression.
bool Checker::isTypeElem(const Node* x) {
  switch (x->kind) {
    case NodeKind::ArrayType:
    case NodeKind::StructType:
    case NodeKind::FuncType:
    case NodeKind::InterfaceType:
    case NodeKind::MapType:
    case NodeKind::ChanType:
      return true;
    case NodeKind::Binary:
      return isTypeElem(x->x) || isTypeElem(x->y);
    case NodeKind::Unary:
      return x->op == K::Tilde;
    case NodeKind::Paren:
      return isTypeElem(x->x);
    default:
      return false;
  }
}

}  // namespace vask::goformat
