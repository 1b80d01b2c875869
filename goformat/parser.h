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
// It follows Go's own parser closely, so that it rejects the same texts:
// text that is not Go is an error; Go outside this subset is an error that
// names the construct. Parsing stops at the first error, which keeps this
// parser lean; what gofmt reports for a text that fails is the Checker's
// (checker.h) to find. Lists are loops; nesting is limited.
//
// The file is read on demand, one declaration at a time and, in a const or
// var group, one spec at a time, so that the printer can print and free each
// before the next is read. Comments go to a CommentQueue as they are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "goformat/arena.h"
#include "goformat/ast.h"
#include "goformat/comment_queue.h"
#include "goformat/error_list.h"
#include "goformat/scanner.h"

namespace vask::goformat {

class Parser {
 public:
  // Nodes go to arena; texts that had carriage returns removed go to texts,
  // which is never rewound, since the token read ahead may be one of them.
  Parser(std::string_view src, Arena& arena, Arena& texts, ErrorList& errors, CommentQueue& comments);

  // Reads the package clause; false if the text has errors by then.
  bool parsePackageClause(PackageClause& clause);
  // The next declaration, or null at the end or once the text has errors.
  // A grouped const or var declaration comes without its specs.
  Decl* nextDecl();
  // The next spec of group, the group nextDecl returned last, or null after
  // its ')', which sets group.rparen, or once the text has errors.
  ValueSpec* nextSpec(GenDecl& group);
  // Reads the rest of the text, keeping no nodes, for the errors in it.
  void skipRest();

  // The nodes made since a mark die together when the printer is done with
  // them.
  Arena::Mark mark() const { return arena_.mark(); }
  void release(const Arena::Mark& m) { arena_.rewind(m); }

  bool hasErrors() const { return !errors_.empty(); }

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
  void consumeCommentGroup(int maxGap, int64_t& endLine);
  Comment consumeComment(int64_t& endLine);
  // Comments group by their lines as errors report them: line directives
  // move them, as in Go's parser.
  int64_t lineOf(Pos pos) const { return errors_.reportedLine(pos); }

  // Errors.
  void error(Pos pos, const std::string& message);
  void errorExpected(Pos pos, std::string_view what);
  void unsupported(Pos pos, std::string_view construct);
  Pos expect(TokenKind kind);
  void expectSemi();
  bool atComma(std::string_view context, TokenKind follow);
  Pos expectClosing(TokenKind kind, std::string_view context);

  // Declarations and statements.
  Decl* readDecl();
  ValueSpec* readSpec(GenDecl& group);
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
  CommentQueue& comments_;
  Scanner scanner_;

  Token tok_;
  bool failed_ = false;       // after a syntax error the parser sees only the end
  bool leadComment_ = false;  // comments end on the line above tok_
  bool lineComment_ = false;  // a comment ended the line of the token before
  bool inRhs_ = false;
  int depth_ = 0;
  bool pastImports_ = false;
  bool inGroup_ = false;  // the specs of a group are being read
  TokenKind groupTok_ = TokenKind::Var;
  int iota_ = 0;  // index of the group's next spec

  // Element stacks for building lists: nested lists share them, each taking
  // its own top part.
  std::vector<Expr*> exprs_;
  std::vector<Stmt*> stmts_;
  std::vector<Field*> fields_;
  Ident* placeholder_;  // stands in for nodes that failed to parse
};

}  // namespace vask::goformat
