// Declarations, specs, function signatures and statements.
#include <string>
#include <vector>

#include "goformat/printer.h"
#include "goformat/string_literal.h"

namespace vask::goformat {
namespace {

TokenKind declToken(const Decl* d) {
  return d->kind == DeclKind::Func ? TokenKind::Func : static_cast<const GenDecl*>(d)->tok;
}

Pos declStart(const Decl* d) {
  return d->kind == DeclKind::Func ? static_cast<const FuncDecl*>(d)->funcPos
                                   : static_cast<const GenDecl*>(d)->tokPos;
}

// The double-quoted form of an import path written otherwise (as a raw
// string, or with escapes), or nothing if it is fine as it is.
std::optional<std::string> canonicalImportPath(const BasicLit& path) {
  if (!isValidImportPath(path.value)) return std::nullopt;
  std::string quoted = "\"" + *unquote(path.value) + "\"";
  if (quoted == path.value) return std::nullopt;
  return quoted;
}

}  // namespace

// Each declaration is read, printed and freed before the next is read.
void Printer::declList() {
  TokenKind tok = TokenKind::Illegal;
  while (!stopped()) {
    const Arena::Mark mark = source_->mark();
    Decl* d = source_->nextDecl();
    if (d == nullptr) return;
    const TokenKind prev = tok;
    tok = declToken(d);
    if (wroteAny()) {
      // An empty line between declarations of different kinds and before
      // a documented one; a function that spans lines starts a section.
      const int min = prev != tok || d->documented ? 2 : 1;
      bool newSection = false;
      if (tok == TokenKind::Func) {
        const auto* f = static_cast<const FuncDecl*>(d);
        newSection = endOf(f).line - f->funcPos.line + 1 > 1;
      }
      linebreak(declStart(d).line, min, Ws::Ignore, newSection);
    }
    if (d->kind == DeclKind::Func) {
      funcDecl(*static_cast<const FuncDecl*>(d));
    } else {
      genDecl(*static_cast<GenDecl*>(d));
    }
    source_->release(mark);
  }
}

void Printer::genDecl(GenDecl& d) {
  printPos(d.tokPos);
  printToken(d.tok);
  printWs(Ws::Blank);
  if (d.lparen.valid()) {
    group(d);
  } else if (d.import != nullptr) {
    importSpec(*d.import);
  } else if (d.value != nullptr) {
    plainValueSpec(*d.value, true);
  }
}

void Printer::importSpec(const ImportSpec& s) {
  if (s.name != nullptr) {
    expr(s.name);
    printWs(Ws::Blank);
  }
  if (std::optional<std::string> canonical = canonicalImportPath(*s.path)) {
    const BasicLit path(s.path->pos, TokenKind::String, *canonical, s.path->end);
    expr(&path);
  } else {
    expr(s.path);
  }
}

void Printer::identList(ExprList names, bool indent) { exprList(Pos{}, names, 1, indent ? 0 : kNoIndent, Pos{}); }

void Printer::alignedValueSpec(const ValueSpec& s, bool keepType) {
  identList(s.names, false);
  int extraTabs = 3;
  if (s.type != nullptr || keepType) {
    printWs(Ws::Vtab);
    --extraTabs;
  }
  if (s.type != nullptr) expr(s.type);
  if (!s.values.empty()) {
    printWs(Ws::Vtab);
    printToken(TokenKind::Assign);
    printWs(Ws::Blank);
    exprList(Pos{}, s.values, 1, 0, Pos{});
    --extraTabs;
  }
  // Trailing comments of the group line up in a column of their own.
  if (s.lineComment) {
    for (; extraTabs > 0; --extraTabs) printWs(Ws::Vtab);
  }
}

void Printer::plainValueSpec(const ValueSpec& s, bool doIndent) {
  identList(s.names, doIndent);
  if (s.type != nullptr) {
    printWs(Ws::Blank);
    expr(s.type);
  }
  if (!s.values.empty()) {
    printWs(Ws::Blank);
    printToken(TokenKind::Assign);
    printWs(Ws::Blank);
    exprList(Pos{}, s.values, 1, 0, Pos{});
  }
}

void Printer::funcDecl(const FuncDecl& d) {
  printPos(d.funcPos);
  printToken(TokenKind::Func);
  printWs(Ws::Blank);
  // The blank is still pending: the column is that of "func" minus one.
  const int64_t startColumn = out_.column - static_cast<int64_t>(std::string_view("func ").size());
  expr(d.name);
  signature(d);
  if (d.body != nullptr) funcBody(distanceFrom(d.funcPos, startColumn), *d.body);
}

void Printer::signature(const FuncDecl& d) {
  parameters(d.params);
  if (d.results == nullptr || fieldCount(*d.results) == 0) return;
  printWs(Ws::Blank);
  if (d.results->list.size() == 1 && d.results->list[0]->names.empty()) {
    expr(d.results->list[0]->type);  // a single unnamed result needs no parentheses
    return;
  }
  parameters(*d.results);
}

void Printer::parameters(const FieldList& fields) {
  printPos(fields.opening);
  printToken(TokenKind::LParen);
  if (!fields.list.empty()) {
    int64_t prevLine = fields.opening.line;
    Ws ws = Ws::Indent;
    for (size_t i = 0; i < fields.list.size(); ++i) {
      const Field& par = *fields.list[i];
      const Pos begin = par.names.empty() ? startOf(par.type) : startOf(par.names[0]);
      const int64_t lineEnd = endOf(par.type).line;
      const bool needsLinebreak = 0 < prevLine && prevLine < begin.line;
      if (i > 0) {
        // The comma takes the position of the next parameter when that is
        // on the same line, for the placement of comments.
        if (!needsLinebreak) printPos(begin);
        printToken(TokenKind::Comma);
      }
      if (needsLinebreak && linebreak(begin.line, 0, ws, true) > 0) {
        ws = Ws::Ignore;
      } else if (i > 0) {
        printWs(Ws::Blank);
      }
      if (!par.names.empty()) {
        identList(par.names, ws == Ws::Indent);
        printWs(Ws::Blank);
      }
      expr(par.type);
      prevLine = lineEnd;
    }
    // A closing parenthesis on a later line gets a comma before it.
    if (const int64_t closing = fields.closing.line; 0 < prevLine && prevLine < closing) {
      printToken(TokenKind::Comma);
      linebreak(closing, 0, Ws::Ignore, true);
    }
    if (ws == Ws::Ignore) printWs(Ws::Unindent);
  }
  printPos(fields.closing);
  printToken(TokenKind::RParen);
}

void Printer::funcBody(int64_t headerSize, const BlockStmt& body) {
  const int level = level_;
  level_ = 0;
  // A short body whose braces share a line stays on that line.
  constexpr int kMaxSize = 100;
  if (headerSize + bodySize(body, kMaxSize) <= kMaxSize) {
    printWs(Ws::Vtab);
    printPos(body.lbrace);
    printToken(TokenKind::LBrace);
    if (!body.list.empty()) {
      printWs(Ws::Blank);
      for (size_t i = 0; i < body.list.size(); ++i) {
        if (i > 0) {
          printToken(TokenKind::Semicolon);
          printWs(Ws::Blank);
        }
        stmt(body.list[i]);
      }
      printWs(Ws::Blank);
    }
    printMode(kNoExtraLinebreak);
    printPos(body.rbrace);
    printToken(TokenKind::RBrace);
    printMode(kNoExtraLinebreak);
  } else {
    printWs(Ws::Blank);
    block(body);
  }
  level_ = level;
}

int Printer::bodySize(const BlockStmt& body, int maxSize) {
  if (body.lbrace.line != body.rbrace.line) return maxSize + 1;
  if (body.list.size() > 5) return maxSize + 1;
  int size = commentSizeBefore(toPosition(body.rbrace));
  for (size_t i = 0; i < body.list.size() && size <= maxSize; ++i) {
    if (i > 0) size += 2;  // "; "
    size += stmtSize(body.list[i], maxSize);
  }
  return size;
}

void Printer::block(const BlockStmt& body) {
  printPos(body.lbrace);
  printToken(TokenKind::LBrace);
  stmtList(body.list);
  linebreak(body.rbrace.line, 1, Ws::Ignore, true);
  printPos(body.rbrace);
  printToken(TokenKind::RBrace);
}

void Printer::stmtList(std::span<Stmt* const> list) {
  printWs(Ws::Indent);
  int64_t line = 0;
  int i = 0;
  for (const Stmt* s : list) {
    if (s->kind == StmtKind::Empty) continue;
    if (wroteAny()) linebreak(startOf(s).line, 1, Ws::Ignore, i == 0 || out_.line - line > 0);
    linePtr_ = &line;
    stmt(s);
    ++i;
  }
  printWs(Ws::Unindent);
}

void Printer::stmt(const Stmt* s) {
  if (brokeLine_) return;  // measuring, and the answer is known
  printPos(startOf(s));
  switch (s->kind) {
    case StmtKind::Expr:
      expr0(static_cast<const ExprStmt*>(s)->x, 1);
      break;
    case StmtKind::IncDec: {
      auto* x = static_cast<const IncDecStmt*>(s);
      expr0(x->x, 2);
      printPos(x->tokPos);
      printToken(x->tok);
      break;
    }
    case StmtKind::Assign: {
      auto* x = static_cast<const AssignStmt*>(s);
      const int depth = x->lhs.size() > 1 && x->rhs.size() > 1 ? 2 : 1;
      exprList(startOf(s), x->lhs, depth, 0, x->tokPos);
      printWs(Ws::Blank);
      printPos(x->tokPos);
      printToken(x->tok);
      printWs(Ws::Blank);
      exprList(x->tokPos, x->rhs, depth, 0, Pos{});
      break;
    }
    case StmtKind::Return: {
      auto* x = static_cast<const ReturnStmt*>(s);
      printToken(TokenKind::Return);
      if (!x->results.empty()) {
        printWs(Ws::Blank);
        // Several multi-line results, or one on a later line, are indented
        // as a whole.
        if (indentList(x->results)) {
          printWs(Ws::Indent);
          exprList(Pos{}, x->results, 1, kNoIndent, Pos{});
          printWs(Ws::Unindent);
        } else {
          exprList(Pos{}, x->results, 1, 0, Pos{});
        }
      }
      break;
    }
    case StmtKind::Empty:
      break;
  }
}

}  // namespace vask::goformat
