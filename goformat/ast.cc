/*
 * Works out where syntax tree nodes begin and end from the few positions they store. A node that
 * opens or closes with a child asks that child, so the calls run down the left or right edge of
 * the tree until they meet a stored token position. Nothing is cached: each call walks again, one
 * recursion per link of a chain such as a.b.c. The kind tag alone picks the downcast, so it must
 * match the node's real type.
 */
#include "goformat/ast.h"

namespace vask::goformat {
namespace {

// The position after a one-byte token that does not end a line.
Pos after(Pos p) { return Pos{p.offset + 1, p.line, p.column + 1}; }

}  // namespace

Pos startOf(const Expr* e) {
  switch (e->kind) {
    case ExprKind::Ident:
      return static_cast<const Ident*>(e)->pos;
    case ExprKind::BasicLit:
      return static_cast<const BasicLit*>(e)->pos;
    case ExprKind::Selector:
      return startOf(static_cast<const SelectorExpr*>(e)->x);
    case ExprKind::Paren:
      return static_cast<const ParenExpr*>(e)->lparen;
    case ExprKind::Unary:
      return static_cast<const UnaryExpr*>(e)->opPos;
    case ExprKind::Star:
      return static_cast<const StarExpr*>(e)->star;
    case ExprKind::Binary:
      return startOf(static_cast<const BinaryExpr*>(e)->x);
    case ExprKind::Call:
      return startOf(static_cast<const CallExpr*>(e)->fun);
    case ExprKind::Composite: {
      auto* c = static_cast<const CompositeLit*>(e);
      // For T{1} this is the position of T, for a bare {1} that of the brace.
      return c->type != nullptr ? startOf(c->type) : c->lbrace;
    }
    case ExprKind::KeyValue:
      return startOf(static_cast<const KeyValueExpr*>(e)->key);
  }
  return {};
}

Pos endOf(const Expr* e) {
  switch (e->kind) {
    case ExprKind::Ident: {
      auto* id = static_cast<const Ident*>(e);
      // The size counts bytes, and an identifier stays on one line: a name of two bytes at column
      // 5 ends at column 7.
      const auto n = static_cast<int32_t>(id->name.size());
      return Pos{id->pos.offset + n, id->pos.line, id->pos.column + n};
    }
    case ExprKind::BasicLit:
      // A raw string may span lines, so its end is stored, not computed from its length.
      return static_cast<const BasicLit*>(e)->end;
    case ExprKind::Selector:
      return endOf(static_cast<const SelectorExpr*>(e)->sel);
    case ExprKind::Paren:
      return after(static_cast<const ParenExpr*>(e)->rparen);
    case ExprKind::Unary:
      return endOf(static_cast<const UnaryExpr*>(e)->x);
    case ExprKind::Star:
      return endOf(static_cast<const StarExpr*>(e)->x);
    case ExprKind::Binary:
      return endOf(static_cast<const BinaryExpr*>(e)->y);
    case ExprKind::Call:
      return after(static_cast<const CallExpr*>(e)->rparen);
    case ExprKind::Composite:
      return after(static_cast<const CompositeLit*>(e)->rbrace);
    case ExprKind::KeyValue:
      return endOf(static_cast<const KeyValueExpr*>(e)->value);
  }
  return {};
}

Pos startOf(const Stmt* s) {
  switch (s->kind) {
    case StmtKind::Expr:
      return startOf(static_cast<const ExprStmt*>(s)->x);
    case StmtKind::Assign:
      // The left side must hold an expression, as front() of an empty span is undefined.
      return startOf(static_cast<const AssignStmt*>(s)->lhs.front());
    case StmtKind::IncDec:
      return startOf(static_cast<const IncDecStmt*>(s)->x);
    case StmtKind::Return:
      return static_cast<const ReturnStmt*>(s)->ret;
    case StmtKind::Empty:
      return static_cast<const EmptyStmt*>(s)->semicolon;
  }
  return {};
}

int fieldCount(const FieldList& fields) {
  int n = 0;
  // (a, b int, c string) gives 2 + 1 = 3, and (int, string) gives 1 + 1 = 2.
  for (const Field* f : fields.list) n += f->names.empty() ? 1 : static_cast<int>(f->names.size());
  return n;
}

Pos startOf(const ValueSpec* s) { return startOf(s->names.front()); }

Pos startOf(const ImportSpec* s) { return s->name != nullptr ? s->name->pos : s->path->pos; }

Pos endOf(const FuncDecl* d) {
  if (d->body != nullptr) return after(d->body->rbrace);
  // Without a body, the declaration ends with its results or, when it has none, its parameters.
  const FieldList& last = d->results != nullptr ? *d->results : d->params;
  if (last.closing.valid()) return after(last.closing);
  // With no closing parenthesis, as in func f() int, the end is that of the last type, so the list
  // must not be empty.
  return endOf(last.list.back()->type);
}

}  // namespace vask::goformat
