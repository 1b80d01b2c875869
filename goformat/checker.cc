// The checker's tokens, errors and declarations.
#include "goformat/checker.h"

#include <string>

#include "goformat/string_literal.h"

namespace vask::goformat {
using K = TokenKind;

bool Checker::isStmtStart(TokenKind k) {
  switch (k) {
    case K::Break:
    case K::Const:
    case K::Continue:
    case K::Defer:
    case K::Fallthrough:
    case K::For:
    case K::Go:
    case K::Goto:
    case K::If:
    case K::Return:
    case K::Select:
    case K::Switch:
    case K::Type:
    case K::Var:
      return true;
    default:
      return false;
  }
}

bool Checker::isDeclStart(TokenKind k) { return k == K::Const || k == K::Type || k == K::Var; }

bool Checker::isExprEnd(TokenKind k) {
  switch (k) {
    case K::Comma:
    case K::Colon:
    case K::Semicolon:
    case K::RParen:
    case K::RBrack:
    case K::RBrace:
      return true;
    default:
      return false;
  }
}

Checker::Checker(std::string_view src, ErrorList& errors)
    : src_(src), errors_(errors), scanner_(src, errors, texts_) {}

// ---- Tokens and errors ------------------------------------------------------

void Checker::next() {
  do {
    scanner_.scan(tok_);
  } while (tok_.kind == K::Comment);
}

// The position after the current token, an identifier or literal.
Pos Checker::tokEnd() const {
  const auto size = static_cast<int32_t>(tok_.lit.size());
  if (tok_.lit.find('\n') != std::string_view::npos) return scanner_.positionOf(tok_.pos.offset + size);
  return after(tok_.pos, size);
}

Checker::Node* Checker::make(NodeKind kind, Pos pos, Pos end) {
  Node* n = nodes_.make<Node>();
  n->kind = kind;
  n->pos = pos;
  n->end = end;
  return n;
}

// Like Go's parser, this drops an error on the line of the error recorded
// last, scanner errors included, and gives up after more than ten.
void Checker::error(Pos pos, const std::string& message) {
  // A position just after an automatic semicolon, which a node may end
  // with, is the start of the next line, unless it is the end of the text.
  if (pos.offset > 0 && pos.offset < static_cast<int32_t>(src_.size()) && src_[pos.offset - 1] == '\n' &&
      pos.column != 1) {
    pos = Pos{pos.offset, pos.line + 1, 1};
  }
  if (errors_.onLastLine(pos)) return;
  if (errors_.count() > 10) throw Bailout{};
  errors_.add(pos, message);
}

void Checker::errorExpected(Pos pos, std::string_view what) {
  std::string message = "expected " + std::string(what);
  if (pos == tok_.pos) message += foundToken(tok_.kind, tok_.lit);
  error(pos, message);
}

Pos Checker::expect(TokenKind kind) {
  const Pos pos = tok_.pos;
  if (tok_.kind != kind) errorExpected(pos, "'" + std::string(tokenString(kind)) + "'");
  next();  // progress, whatever the token
  return pos;
}

// Like expect, but no position when the token is missing.
Pos Checker::expect2(TokenKind kind) {
  Pos pos;
  if (tok_.kind == kind) {
    pos = tok_.pos;
  } else {
    errorExpected(tok_.pos, "'" + std::string(tokenString(kind)) + "'");
  }
  next();
  return pos;
}

Pos Checker::expectClosing(TokenKind kind, std::string_view context) {
  if (tok_.kind != kind && tok_.kind == K::Semicolon && tok_.lit == "\n") {
    error(tok_.pos, "missing ',' before newline in " + std::string(context));
    next();
  }
  return expect(kind);
}

void Checker::expectSemi() {
  // A semicolon may be left out before a closing ')' or '}'.
  if (tok_.kind == K::RParen || tok_.kind == K::RBrace) return;
  switch (tok_.kind) {
    case K::Comma:
      errorExpected(tok_.pos, "';'");
      [[fallthrough]];
    case K::Semicolon:
      next();
      break;
    default:
      errorExpected(tok_.pos, "';'");
      advance(isStmtStart);
  }
}

bool Checker::atComma(std::string_view context, TokenKind follow) {
  if (tok_.kind == K::Comma) return true;
  if (tok_.kind != follow) {
    std::string message = "missing ','";
    if (tok_.kind == K::Semicolon && tok_.lit == "\n") message += " before newline";
    error(tok_.pos, message + " in " + std::string(context));
    return true;  // as if the comma were there
  }
  return false;
}

// Skips to a token of the set. Stopping at the same place again is allowed
// a few times only, so that recovery cannot loop.
void Checker::advance(bool (*to)(TokenKind)) {
  for (; tok_.kind != K::Eof; next()) {
    if (!to(tok_.kind)) continue;
    if (tok_.pos.offset == syncPos_ && syncCount_ < 10) {
      ++syncCount_;
      return;
    }
    if (tok_.pos.offset > syncPos_) {
      syncPos_ = tok_.pos.offset;
      syncCount_ = 0;
      return;
    }
  }
}

void Checker::enter() {
  if (++nesting_ > kMaxNesting) {
    tooDeep_ = true;
    throw Bailout{};
  }
}

// ---- Declarations -----------------------------------------------------------

bool Checker::parseFile() {
  try {
    next();
    // Errors in the first token: Go's parser reads no further.
    if (!errors_.empty()) return true;
    expect(K::Package);
    parseIdent();
    expectSemi();
    if (!errors_.empty()) return true;
    while (tok_.kind == K::Import) {
      const Arena::Mark m = nodes_.mark();
      parseGenDecl(K::Import, SpecKind::Import);
      nodes_.rewind(m);
    }
    while (tok_.kind != K::Eof) {
      const Arena::Mark m = nodes_.mark();
      parseDecl(isDeclStart);
      nodes_.rewind(m);
    }
  } catch (const Bailout&) {
    // Too many errors, or nested too deep.
  }
  return !tooDeep_;
}

// Returns the end of the declaration, which only a declaration statement
// needs.
Pos Checker::parseDecl(bool (*sync)(TokenKind)) {
  switch (tok_.kind) {
    case K::Const:
    case K::Var:
      return parseGenDecl(tok_.kind, SpecKind::Value);
    case K::Type:
      return parseGenDecl(K::Type, SpecKind::Type);
    case K::Func:
      parseFuncDecl();
      return Pos{};
    default:
      errorExpected(tok_.pos, "declaration");
      advance(sync);
      return tok_.pos;
  }
}

Pos Checker::parseGenDecl(TokenKind keyword, SpecKind spec) {
  expect(keyword);
  if (tok_.kind != K::LParen) return parseSpec(spec, keyword, 0);
  next();
  for (int iota = 0; tok_.kind != K::RParen && tok_.kind != K::Eof; ++iota) {
    const Arena::Mark m = nodes_.mark();
    parseSpec(spec, keyword, iota);
    nodes_.rewind(m);
  }
  const Pos rparen = expect(K::RParen);
  expectSemi();
  return after(rparen, 1);
}

Pos Checker::parseSpec(SpecKind spec, TokenKind keyword, int iota) {
  switch (spec) {
    case SpecKind::Import:
      parseImportSpec();
      return Pos{};
    case SpecKind::Value:
      return parseValueSpec(keyword, iota);
    case SpecKind::Type:
      return parseTypeSpec();
  }
  return Pos{};
}

void Checker::parseImportSpec() {
  if (tok_.kind == K::Period) {
    next();
  } else if (tok_.kind == K::Ident) {
    parseIdent();
  }
  if (tok_.kind == K::String) {
    if (!isValidImportPath(tok_.lit)) error(tok_.pos, "invalid import path: " + literalOnOneLine(tok_.lit));
    next();
  } else {
    expect(K::String);
  }
  expectSemi();
}

Pos Checker::parseValueSpec(TokenKind keyword, int iota) {
  const Pos pos = tok_.pos;
  Pos end = parseIdentList();
  const Node* type = tryIdentOrType();
  if (type != nullptr) end = type->end;
  bool values = false;
  if (tok_.kind == K::Assign) {
    next();
    end = parseList(true).back()->end;
    values = true;
  }
  expectSemi();
  if (keyword == K::Var && type == nullptr && !values) {
    error(pos, "missing variable type or initialization");
  } else if (keyword == K::Const && !values && (iota == 0 || type != nullptr)) {
    error(pos, "missing constant value");
  }
  return end;
}

Pos Checker::parseTypeSpec() {
  Pos end;
  parseIdent();
  if (tok_.kind == K::LBrack) {
    // An array type, or type parameters.
    const Pos lbrack = tok_.pos;
    next();
    if (tok_.kind == K::Ident) {
      Node* x = parseIdent();
      if (tok_.kind != K::LBrack) {
        ++exprLev_;
        Node* lhs = parsePrimaryExpr(x);
        x = parseBinaryExpr(lhs, kLowestPrec + 1, false);
        --exprLev_;
      }
      const auto [name, type] = extractName(x, tok_.kind == K::Comma);
      if (name != nullptr && (type != nullptr || tok_.kind != K::RBrack)) {
        end = parseGenericType(name, type);
      } else {
        end = parseArrayType(lbrack, x)->end;
      }
    } else {
      end = parseArrayType(lbrack, nullptr)->end;
    }
  } else {
    if (tok_.kind == K::Assign) next();
    end = parseType()->end;
  }
  expectSemi();
  return end;
}

Pos Checker::parseGenericType(Node* name0, Node* type0) {
  parseParameterList(name0, type0, K::RBrack);
  expect(K::RBrack);
  if (tok_.kind == K::Assign) next();
  return parseType()->end;
}

void Checker::parseFuncDecl() {
  expect(K::Func);
  FieldList recv;
  if (tok_.kind == K::LParen) parseParameters(false, nullptr, &recv);
  parseIdent();
  FieldList typeParams;
  FieldList params;
  parseParameters(true, &typeParams, &params);
  if (recv.present && typeParams.present) error(typeParams.opening, "method must have no type parameters");
  parseResult();
  switch (tok_.kind) {
    case K::LBrace:
      parseBody();
      expectSemi();
      break;
    case K::Semicolon:
      next();
      if (tok_.kind == K::LBrace) {
        error(tok_.pos, "unexpected semicolon or newline before {");
        parseBody();
        expectSemi();
      }
      break;
    default:
      expectSemi();
  }
}

// ---- Go's report ------------------------------------------------------------

// A text without a package clause is an error for gofmt on a file, with the
// message of its parse as a file; only go/format.Source, for fragments,
// tries such text again as a list of declarations or statements, and a
// fragment is not what this formatter formats.
std::optional<std::string> gofmtError(std::string_view src) {
  ErrorList errors;
  Checker checker(src, errors);
  if (!checker.parseFile() || errors.empty()) return std::nullopt;
  return errors.message();
}

bool nestsPastLimit(std::string_view src) {
  ErrorList errors;
  Checker checker(src, errors);
  return !checker.parseFile();
}

}  // namespace vask::goformat
