// A recursive-descent parser for the part of Go the formatter handles:
//
//   File       = "package" Ident ";" { ImportDecl ";" } { Decl ";" } .
//   ImportDecl = "import" [ "." | Ident ] String .
//   Decl       = ( "const" | "var" ) ( ValueSpec | "(" { ValueSpec ";" } ")" )
//              | "func" Ident Parameters [ Result ] [ Block ] .
//   ValueSpec  = IdentList [ TypeName ] [ "=" ExprList ] .
//   TypeName   = Ident [ "." Ident ] .
//   Parameters = "(" [ ParamDecl { "," ParamDecl } [ "," ] ] ")" .
//   ParamDecl  = [ IdentList ] TypeName .
//   Result     = Parameters | TypeName .
//   Block      = "{" { Stmt ";" } "}" .
//   Stmt       = ExprList ( ":=" | "=" | op"=" ) ExprList | Expr [ "++" | "--" ]
//              | "return" [ ExprList ] | (empty) .
//   Expr       = unary and binary operators over primary expressions:
//                identifiers, literals, "(" Expr ")", selectors, calls
//                (with a final "..."), and composite literals T{...} whose
//                elements may be keyed and may elide their type.
//
// Semicolons are those of the source, written or inserted by the lexer.
// It follows Go's own parser closely, so that it rejects the same texts and
// reports the first error where gofmt does: text that is not Go is an error;
// Go outside this subset is an error that names the construct. Parsing stops
// at the first syntax error. Lists are loops; nesting is limited.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "goformat/arena.h"
#include "goformat/ast.h"
#include "goformat/error_list.h"
#include "goformat/scanner.h"

namespace vask::goformat {

class Parser {
 public:
  Parser(std::string_view src, Arena& arena, ErrorList& errors);

  // The file's syntax tree, or null when errors has errors.
  File* parseFile();

  const Scanner& scanner() const { return scanner_; }

 private:
  // Deep enough for any real program; shallow enough that the recursive
  // printer cannot exhaust the stack.
  static constexpr int kMaxDepth = 1000;

  // Counts one level of nesting while it lives.
  struct NestingGuard {
    explicit NestingGuard(Parser& p) : parser(p) {
      if (++parser.depth_ > kMaxDepth) parser.error(parser.tok_.pos, "exceeded max nesting depth");
    }
    ~NestingGuard() { --parser.depth_; }
    Parser& parser;
  };
  struct Param {
    Ident* name;
    Expr* type;
  };

  // Tokens and comments.
  void next0();
  void next();
  CommentGroup* consumeCommentGroup(int maxGap, int32_t& endLine);
  Comment consumeComment(int32_t& endLine);

  // Errors.
  void error(Pos pos, const std::string& message);
  void errorExpected(Pos pos, std::string_view what);
  void unsupported(Pos pos, std::string_view construct);
  Pos expect(TokenKind kind);
  void expectSemi();
  bool atComma(std::string_view context, TokenKind follow);
  Pos expectClosing(TokenKind kind, std::string_view context);

  // Declarations and statements.
  Decl* parseDecl();
  GenDecl* parseGenDecl(TokenKind keyword);
  ImportSpec* parseImportSpec();
  ValueSpec* parseValueSpec(TokenKind keyword, int iota);
  FuncDecl* parseFuncDecl();
  FieldList parseParameters();
  Param parseParamDecl();
  FieldList* parseResult();
  BlockStmt* parseBody();
  Stmt* parseStmt();
  Stmt* parseSimpleStmt();
  Stmt* parseReturnStmt();

  // Expressions and types.
  Ident* parseIdent();
  ExprList parseIdentList();
  ExprList parseList(bool inRhs);
  Expr* tryType();
  Expr* parseType();
  Expr* parseTypeName(Ident* first);
  Expr* parseExpr();
  Expr* parseBinaryExpr(Expr* x, int prec1);
  Expr* parseUnaryExpr();
  Expr* parsePrimaryExpr();
  Expr* parseOperand();
  Expr* parseCall(Expr* fun);
  Expr* parseLiteralValue(Expr* type);
  Expr* parseElement();
  Expr* parseValue();
  BasicLit* makeLiteral(const Token& t);
  void unsupportedType();
  void rejectFormFeed(const Token& t);

  // The elements pushed on scratch since mark, moved into the arena.
  template <class T>
  std::span<T* const> take(std::vector<T*>& scratch, size_t mark) {
    auto items = arena_.copy<T*>(std::span<T* const>(scratch).subspan(mark));
    scratch.resize(mark);
    return items;
  }

  Arena& arena_;
  ErrorList& errors_;
  Scanner scanner_;

  Token tok_;
  bool failed_ = false;  // after a syntax error the parser sees only the end
  CommentGroup* leadComment_ = nullptr;
  CommentGroup* lineComment_ = nullptr;
  std::vector<CommentGroup*> comments_;
  bool inRhs_ = false;
  int depth_ = 0;

  // Element stacks for building lists: nested lists share them, each taking
  // its own top part.
  std::vector<Expr*> exprs_;
  std::vector<Stmt*> stmts_;
  std::vector<Decl*> decls_;
  std::vector<ImportSpec*> imports_;
  std::vector<ValueSpec*> values_;
  std::vector<Field*> fields_;
  std::vector<Comment> commentList_;
  Ident* placeholder_;  // stands in for nodes that failed to parse
};

}  // namespace vask::goformat
