#include "goformat/parser.h"

#include <string>

#include "goformat/string_literal.h"

namespace vask::goformat {
namespace {

bool isBuildConstraint(std::string_view text) {
  if (text.starts_with("//go:build")) return true;
  if (!text.starts_with("//")) return false;
  text.remove_prefix(2);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text.starts_with("+build");
}

}  // namespace

Parser::Parser(std::string_view src, Arena& arena, Arena& texts, ErrorList& errors, CommentQueue& comments)
    : arena_(arena), errors_(errors), comments_(comments), scanner_(src, errors, texts) {
  placeholder_ = arena_.make<Ident>(Pos{}, "_");
}

// ---- Tokens and comments ----------------------------------------------------

void Parser::next0() {
  if (failed_) {
    tok_ = Token{TokenKind::Eof, tok_.pos, {}};
    return;
  }
  scanner_.scan(tok_);
}

// Advances to the next token that is not a comment, grouping the comments on
// the way. A group on the line of the previous token that the line ends with
// is that token's line comment; a group that ends on the line just above the
// next token is the next token's lead comment.
void Parser::next() {
  leadComment_ = false;
  lineComment_ = false;
  const Pos prev = tok_.pos;
  next0();
  if (tok_.kind != TokenKind::Comment) return;
  int64_t endLine = 0;
  if (lineOf(tok_.pos) == lineOf(prev)) {
    consumeCommentGroup(0, endLine);
    if (lineOf(tok_.pos) != endLine || tok_.kind == TokenKind::Eof) lineComment_ = true;
  }
  endLine = -1;
  while (tok_.kind == TokenKind::Comment) consumeCommentGroup(1, endLine);
  if (endLine + 1 == lineOf(tok_.pos)) leadComment_ = true;
}

void Parser::consumeCommentGroup(int maxGap, int64_t& endLine) {
  endLine = lineOf(tok_.pos);
  const bool lineStart = tok_.pos.column == 1;
  int32_t end = 0;
  while (tok_.kind == TokenKind::Comment && lineOf(tok_.pos) <= endLine + maxGap) {
    const Comment c = consumeComment(endLine);
    end = c.end.offset;
    comments_.add(c);
  }
  // Whether a group that starts a line stands right above the next token
  // decides whether it is a doc comment; the printer asks when the lines of
  // the group may be forgotten.
  Pos lineAfter;
  if (lineStart && end + 1 <= scanner_.size()) lineAfter = scanner_.positionOf(end + 1);
  comments_.endGroup(lineAfter);
}

Comment Parser::consumeComment(int64_t& endLine) {
  const Token t = tok_;
  endLine = lineOf(t.pos);
  int32_t lineFeeds = 0;
  if (t.lit[1] == '*') {
    for (char c : t.lit) lineFeeds += c == '\n';
    if (lineFeeds > 0) unsupported(t.pos, "general comments spanning lines");
  } else if (isBuildConstraint(t.lit)) {
    unsupported(t.pos, "build constraint comments");
  }
  rejectFormFeed(t);
  endLine += lineFeeds;
  // The end in the source, carriage returns included: whether a comment
  // stands directly above a token must not depend on the line ends.
  const int32_t size = t.end - t.pos.offset;
  Comment c{t.pos, t.lit, Pos{t.end, t.pos.line, t.pos.column + size}};
  if (lineFeeds > 0) c.end = scanner_.positionOf(t.end);
  next0();
  return c;
}

// gofmt counts a form feed inside a literal or comment as a line break, which
// moves the comments after it; its output then formats differently again.
void Parser::rejectFormFeed(const Token& t) {
  if (const size_t i = t.lit.find('\f'); i != std::string_view::npos) {
    unsupported(scanner_.positionOf(t.pos.offset + static_cast<int32_t>(i)),
                "form feeds inside literals and comments");
  }
}

// ---- Errors -----------------------------------------------------------------

void Parser::error(Pos pos, const std::string& message) {
  if (failed_) return;
  failed_ = true;
  // An error on the line of the one before is most likely caused by it.
  if (!errors_.onLastLine(pos)) errors_.add(pos, message);
  tok_ = Token{TokenKind::Eof, tok_.pos, {}};
}

void Parser::errorExpected(Pos pos, std::string_view what) {
  std::string message = "expected " + std::string(what);
  if (pos.offset == tok_.pos.offset) message += foundToken(tok_.kind, tok_.lit);
  error(pos, message);
}

void Parser::unsupported(Pos pos, std::string_view construct) {
  error(pos, std::string(construct) + " are not supported");
}

Pos Parser::expect(TokenKind kind) {
  const Pos pos = tok_.pos;
  if (tok_.kind != kind) errorExpected(pos, "'" + std::string(tokenString(kind)) + "'");
  next();
  return pos;
}

void Parser::expectSemi() {
  // A semicolon may be left out before a closing ')' or '}'.
  if (tok_.kind == TokenKind::RParen || tok_.kind == TokenKind::RBrace) return;
  if (tok_.kind == TokenKind::Semicolon) {
    next();
  } else {
    errorExpected(tok_.pos, "';'");
  }
}

bool Parser::atComma(std::string_view context, TokenKind follow) {
  if (tok_.kind == TokenKind::Comma) return true;
  if (tok_.kind != follow) {
    std::string message = "missing ','";
    if (tok_.kind == TokenKind::Semicolon && tok_.lit == "\n") message += " before newline";
    error(tok_.pos, message + " in " + std::string(context));
    return true;
  }
  return false;
}

Pos Parser::expectClosing(TokenKind kind, std::string_view context) {
  if (tok_.kind != kind && tok_.kind == TokenKind::Semicolon && tok_.lit == "\n") {
    error(tok_.pos, "missing ',' before newline in " + std::string(context));
  }
  return expect(kind);
}

// ---- Declarations -----------------------------------------------------------

bool Parser::parsePackageClause(PackageClause& clause) {
  next();
  // Errors in the first token mean this is hardly Go source at all.
  if (!errors_.empty()) return false;
  clause.package = expect(TokenKind::Package);
  clause.name = parseIdent();
  expectSemi();
  return errors_.empty();
}

Decl* Parser::nextDecl() {
  if (!errors_.empty()) return nullptr;
  Decl* d = readDecl();
  return errors_.empty() ? d : nullptr;
}

ValueSpec* Parser::nextSpec(GenDecl& group) {
  if (!errors_.empty() || !inGroup_) return nullptr;
  ValueSpec* s = readSpec(group);
  return errors_.empty() ? s : nullptr;
}

void Parser::skipRest() {
  const Arena::Mark start = arena_.mark();
  GenDecl group;  // stands in for the group being read, if any
  for (;;) {
    while (inGroup_) {
      readSpec(group);
      arena_.rewind(start);
    }
    const bool more = readDecl() != nullptr;
    arena_.rewind(start);
    if (!more) break;
  }
}

// Imports come first; an import after other declarations is an error.
Decl* Parser::readDecl() {
  if (tok_.kind == TokenKind::Eof) return nullptr;
  if (!pastImports_ && tok_.kind == TokenKind::Import) return parseGenDecl(TokenKind::Import);
  pastImports_ = true;
  return parseDecl();
}

ValueSpec* Parser::readSpec(GenDecl& group) {
  if (tok_.kind == TokenKind::RParen || tok_.kind == TokenKind::Eof) {
    inGroup_ = false;
    group.rparen = expect(TokenKind::RParen);
    expectSemi();
    return nullptr;
  }
  return parseValueSpec(groupTok_, iota_++);
}

Decl* Parser::parseDecl() {
  switch (tok_.kind) {
    case TokenKind::Const:
    case TokenKind::Var:
      return parseGenDecl(tok_.kind);
    case TokenKind::Func:
      return parseFuncDecl();
    case TokenKind::Type:
      unsupported(tok_.pos, "type declarations");
      break;
    default:
      errorExpected(tok_.pos, "declaration");
      break;
  }
  return arena_.make<GenDecl>();
}

GenDecl* Parser::parseGenDecl(TokenKind keyword) {
  auto* decl = arena_.make<GenDecl>();
  decl->documented = leadComment_;
  decl->tok = keyword;
  decl->tokPos = expect(keyword);
  if (tok_.kind == TokenKind::LParen) {
    // A group of imports would have to be sorted, which this formatter
    // does not do.
    if (keyword == TokenKind::Import) unsupported(decl->tokPos, "grouped import declarations");
    decl->lparen = tok_.pos;
    next();
    // The specs are read by readSpec, as they are asked for.
    inGroup_ = true;
    groupTok_ = keyword;
    iota_ = 0;
  } else if (keyword == TokenKind::Import) {
    decl->import = parseImportSpec();
  } else {
    decl->value = parseValueSpec(keyword, 0);
  }
  return decl;
}

ImportSpec* Parser::parseImportSpec() {
  auto* spec = arena_.make<ImportSpec>();
  if (tok_.kind == TokenKind::Period) {
    spec->name = arena_.make<Ident>(tok_.pos, ".");
    next();
  } else if (tok_.kind == TokenKind::Ident) {
    spec->name = parseIdent();
  }
  if (tok_.kind == TokenKind::String) {
    if (!isValidImportPath(tok_.lit)) error(tok_.pos, "invalid import path: " + literalOnOneLine(tok_.lit));
    spec->path = makeLiteral(tok_);
    next();
  } else {
    spec->path = arena_.make<BasicLit>(tok_.pos, TokenKind::String, "", tok_.pos);
    expect(TokenKind::String);
  }
  expectSemi();
  return spec;
}

ValueSpec* Parser::parseValueSpec(TokenKind keyword, int iota) {
  auto* spec = arena_.make<ValueSpec>();
  const Pos pos = tok_.pos;
  spec->names = parseIdentList();
  spec->type = tryType();
  if (tok_.kind == TokenKind::Assign) {
    next();
    spec->values = parseList(true);
  }
  expectSemi();
  if (keyword == TokenKind::Var && spec->type == nullptr && spec->values.empty()) {
    error(pos, "missing variable type or initialization");
  } else if (keyword == TokenKind::Const && spec->values.empty() && (iota == 0 || spec->type != nullptr)) {
    error(pos, "missing constant value");
  }
  spec->lineComment = lineComment_;
  return spec;
}

FuncDecl* Parser::parseFuncDecl() {
  auto* decl = arena_.make<FuncDecl>();
  decl->documented = leadComment_;
  decl->funcPos = expect(TokenKind::Func);
  if (tok_.kind == TokenKind::LParen) unsupported(tok_.pos, "method declarations");
  decl->name = parseIdent();
  if (tok_.kind == TokenKind::LBrack) unsupported(tok_.pos, "type parameters");
  decl->params = parseParameters();
  decl->results = parseResult();
  switch (tok_.kind) {
    case TokenKind::LBrace:
      decl->body = parseBody();
      expectSemi();
      break;
    case TokenKind::Semicolon:
      next();
      if (tok_.kind == TokenKind::LBrace) error(tok_.pos, "unexpected semicolon or newline before {");
      break;
    default:
      expectSemi();
  }
  return decl;
}

FieldList Parser::parseParameters() {
  FieldList fields;
  fields.opening = expect(TokenKind::LParen);
  std::vector<Param> params;
  int named = 0;  // parameters with both a name and a type
  const Pos first = tok_.pos;
  while (tok_.kind != TokenKind::RParen && tok_.kind != TokenKind::Eof) {
    const Param p = parseParamDecl();
    if (p.name != nullptr || p.type != nullptr) {
      params.push_back(p);
      named += p.name != nullptr && p.type != nullptr;
    }
    if (!atComma("parameter list", TokenKind::RParen)) break;
    next();
  }
  fields.closing = expect(TokenKind::RParen);

  const size_t mark = fields_.size();
  if (named == 0) {
    // Without any "name type" pair, every parameter is a type.
    for (const Param& p : params) {
      Expr* type = p.type != nullptr ? p.type : p.name;
      fields_.push_back(arena_.make<Field>(Field{{}, type}));
    }
  } else {
    // Otherwise each name takes the type that follows it.
    Expr* type = nullptr;
    for (size_t i = params.size(); i-- > 0;) {
      Param& p = params[i];
      if (p.type != nullptr) {
        type = p.type;
        if (p.name == nullptr) error(first, "mixed named and unnamed parameters");
      } else if (type != nullptr) {
        p.type = type;
      } else {
        error(first, "mixed named and unnamed parameters");
      }
    }
    for (size_t i = 0; i < params.size() && !failed_;) {
      const size_t start = exprs_.size();
      size_t j = i;
      for (; j < params.size() && params[j].type == params[i].type; ++j) exprs_.push_back(params[j].name);
      fields_.push_back(arena_.make<Field>(Field{take(exprs_, start), params[i].type}));
      i = j;
    }
  }
  fields.list = take(fields_, mark);
  return fields;
}

Parser::Param Parser::parseParamDecl() {
  switch (tok_.kind) {
    case TokenKind::Ident: {
      Ident* name = parseIdent();
      switch (tok_.kind) {
        case TokenKind::Ident:
          return Param{name, parseTypeName(nullptr)};
        case TokenKind::Period:
          return Param{nullptr, parseTypeName(name)};
        case TokenKind::Ellipsis:
          unsupported(tok_.pos, "variadic parameters");
          break;
        case TokenKind::Mul:
        case TokenKind::Arrow:
        case TokenKind::Func:
        case TokenKind::Chan:
        case TokenKind::Map:
        case TokenKind::Struct:
        case TokenKind::Interface:
        case TokenKind::LParen:
        case TokenKind::LBrack:
          unsupportedType();
          break;
        default:
          break;
      }
      return Param{name, nullptr};
    }
    case TokenKind::Ellipsis:
      unsupported(tok_.pos, "variadic parameters");
      break;
    case TokenKind::Mul:
    case TokenKind::Arrow:
    case TokenKind::Func:
    case TokenKind::LBrack:
    case TokenKind::Chan:
    case TokenKind::Map:
    case TokenKind::Struct:
    case TokenKind::Interface:
    case TokenKind::LParen:
      unsupportedType();
      break;
    default:
      errorExpected(tok_.pos, "')'");
      break;
  }
  return Param{nullptr, nullptr};
}

FieldList* Parser::parseResult() {
  if (tok_.kind == TokenKind::LParen) return arena_.make<FieldList>(parseParameters());
  Expr* type = tryType();
  if (type == nullptr) return nullptr;
  auto* field = arena_.make<Field>(Field{{}, type});
  auto* results = arena_.make<FieldList>();
  results->list = arena_.copy<Field*>(std::span<Field* const>(&field, 1));
  return results;
}

}  // namespace vask::goformat
