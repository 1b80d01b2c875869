// The syntax tree of the Go subset the formatter handles. Nodes live in an
// Arena, point into the source text, and record the positions the printer
// needs to reproduce the source's line structure. End positions are those
// of the byte after a node, as Go computes them. The tree of a whole file
// never exists at once: declarations, and the specs of a group, are parsed,
// printed and freed one after the other.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "goformat/position.h"
#include "goformat/token.h"

namespace vask::goformat {

// ---- Comments ---------------------------------------------------------------

struct Comment {
  Pos pos;
  std::string_view text;  // "//..." or "/*...*/", without carriage returns
  Pos end;                // after the comment in the source
};

// ---- Expressions ------------------------------------------------------------

enum class ExprKind : uint8_t { Ident, BasicLit, Selector, Paren, Unary, Star, Binary, Call, Composite, KeyValue };

struct Expr {
  explicit Expr(ExprKind k) : kind(k) {}
  ExprKind kind;
  // The printed size on one line, cached by the printer; see Printer::nodeSize.
  mutable int32_t size = -1;
};

using ExprList = std::span<Expr* const>;

struct Ident : Expr {
  Ident(Pos p, std::string_view n) : Expr(ExprKind::Ident), pos(p), name(n) {}
  Pos pos;
  std::string_view name;
};

struct BasicLit : Expr {
  BasicLit(Pos p, TokenKind k, std::string_view v, Pos e)
      : Expr(ExprKind::BasicLit), pos(p), litKind(k), value(v), end(e) {}
  Pos pos;
  TokenKind litKind;  // Int, Float, Imag, Char or String
  std::string_view value;
  Pos end;
};

struct SelectorExpr : Expr {
  SelectorExpr(Expr* x_, Ident* s) : Expr(ExprKind::Selector), x(x_), sel(s) {}
  Expr* x;
  Ident* sel;
};

struct ParenExpr : Expr {
  ParenExpr(Pos l, Expr* x_, Pos r) : Expr(ExprKind::Paren), lparen(l), x(x_), rparen(r) {}
  Pos lparen;
  Expr* x;
  Pos rparen;
};

// A unary operator other than '*' (which is a StarExpr, as in Go's tree).
struct UnaryExpr : Expr {
  UnaryExpr(Pos p, TokenKind o, Expr* x_) : Expr(ExprKind::Unary), opPos(p), op(o), x(x_) {}
  Pos opPos;
  TokenKind op;
  Expr* x;
};

struct StarExpr : Expr {
  StarExpr(Pos p, Expr* x_) : Expr(ExprKind::Star), star(p), x(x_) {}
  Pos star;
  Expr* x;
};

struct BinaryExpr : Expr {
  BinaryExpr(Expr* x_, Pos p, TokenKind o, Expr* y_) : Expr(ExprKind::Binary), x(x_), opPos(p), op(o), y(y_) {}
  Expr* x;
  Pos opPos;
  TokenKind op;
  Expr* y;
  // What the printer learns by walking the operator tree below this node;
  // computed once (bit 7 set when known).
  mutable uint8_t walk = 0;
};

struct CallExpr : Expr {
  CallExpr(Expr* f, Pos l, ExprList a, Pos e, Pos r)
      : Expr(ExprKind::Call), fun(f), lparen(l), args(a), ellipsis(e), rparen(r) {}
  Expr* fun;
  Pos lparen;
  ExprList args;
  Pos ellipsis;  // of a final "...", or no position
  Pos rparen;
};

struct CompositeLit : Expr {
  CompositeLit(Expr* t, Pos l, ExprList e, Pos r)
      : Expr(ExprKind::Composite), type(t), lbrace(l), elts(e), rbrace(r) {}
  Expr* type;  // null for an element whose type is elided
  Pos lbrace;
  ExprList elts;
  Pos rbrace;
};

struct KeyValueExpr : Expr {
  KeyValueExpr(Expr* k, Pos c, Expr* v) : Expr(ExprKind::KeyValue), key(k), colon(c), value(v) {}
  Expr* key;
  Pos colon;
  Expr* value;
};

Pos startOf(const Expr* e);
Pos endOf(const Expr* e);

// ---- Statements -------------------------------------------------------------

enum class StmtKind : uint8_t { Expr, Assign, IncDec, Return, Empty };

struct Stmt {
  explicit Stmt(StmtKind k) : kind(k) {}
  StmtKind kind;
};

struct ExprStmt : Stmt {
  explicit ExprStmt(Expr* x_) : Stmt(StmtKind::Expr), x(x_) {}
  Expr* x;
};

struct AssignStmt : Stmt {
  AssignStmt(ExprList l, Pos p, TokenKind t, ExprList r)
      : Stmt(StmtKind::Assign), lhs(l), tokPos(p), tok(t), rhs(r) {}
  ExprList lhs;
  Pos tokPos;
  TokenKind tok;  // Define, Assign or an operator-assignment
  ExprList rhs;
};

struct IncDecStmt : Stmt {
  IncDecStmt(Expr* x_, Pos p, TokenKind t) : Stmt(StmtKind::IncDec), x(x_), tokPos(p), tok(t) {}
  Expr* x;
  Pos tokPos;
  TokenKind tok;
};

struct ReturnStmt : Stmt {
  ReturnStmt(Pos p, ExprList r) : Stmt(StmtKind::Return), ret(p), results(r) {}
  Pos ret;
  ExprList results;
};

// An explicit ';' where a statement could stand.
struct EmptyStmt : Stmt {
  explicit EmptyStmt(Pos p) : Stmt(StmtKind::Empty), semicolon(p) {}
  Pos semicolon;
};

struct BlockStmt {
  Pos lbrace;
  std::span<Stmt* const> list;
  Pos rbrace;
};

Pos startOf(const Stmt* s);

// ---- Declarations -----------------------------------------------------------

struct Field {
  ExprList names;  // identifiers; empty for an unnamed parameter
  Expr* type;
};

struct FieldList {
  Pos opening;  // no position for a result type without parentheses
  std::span<Field* const> list;
  Pos closing;
};

// Counts parameters: every name, or one for each unnamed field.
int fieldCount(const FieldList& fields);

struct ImportSpec {
  Ident* name;  // null when the import has none; "." is an identifier here
  BasicLit* path;
};

struct ValueSpec {
  ExprList names;  // identifiers
  Expr* type;      // may be null
  ExprList values;
  bool lineComment;  // a comment follows the value spec on its last line
};

enum class DeclKind : uint8_t { Gen, Func };

struct Decl {
  explicit Decl(DeclKind k) : kind(k) {}
  DeclKind kind;
  bool documented = false;  // comments end on the line above
};

// An import, const or var declaration, with or without parentheses. The
// specs of a group are not part of it: they are read one at a time while it
// is printed (see Parser::nextSpec).
struct GenDecl : Decl {
  GenDecl() : Decl(DeclKind::Gen) {}
  Pos tokPos;
  TokenKind tok = TokenKind::Var;
  Pos lparen;  // no position when ungrouped
  // The one spec of an ungrouped declaration, if it has one.
  ImportSpec* import = nullptr;
  ValueSpec* value = nullptr;
  Pos rparen;  // known once the group's last spec is read
};

struct FuncDecl : Decl {
  FuncDecl() : Decl(DeclKind::Func) {}
  Pos funcPos;
  Ident* name = nullptr;
  FieldList params;
  FieldList* results = nullptr;
  BlockStmt* body = nullptr;  // null for a declaration without body
};

Pos startOf(const ValueSpec* s);
Pos startOf(const ImportSpec* s);
Pos endOf(const FuncDecl* d);

// A file is its package clause and the declarations that follow, which the
// parser hands out one at a time.
struct PackageClause {
  Pos package;
  Ident* name = nullptr;
};

}  // namespace vask::goformat
