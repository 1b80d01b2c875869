// A second parser, for text that the formatter could not format: it reads
// the whole of Go, not just the formatter's part, builds only the little of
// a syntax tree that its checks look at, and records errors and recovers
// from them step for step as Go's own parser (go/parser) does, so that its
// list of errors is the one gofmt reports. That list decides whether gofmt
// accepts a text and, if not, what it says. The formatter's own parser stays
// lean and fast for valid text; this one runs only after a failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "goformat/arena.h"
#include "goformat/error_list.h"
#include "goformat/scanner.h"

namespace vask::goformat {

class Checker {
 public:
  // errors receives the scanner's and the parser's errors.
  Checker(std::string_view src, ErrorList& errors);

  // Parses the whole file. False if parsing was abandoned at the nesting
  // limit, which is lower than Go's: then the errors are not Go's.
  bool parseFile();

 private:
  // Nesting deeper than this is abandoned; Go's limit (100,000) would take
  // more stack than a thread has.
  static constexpr int kMaxNesting = 1000;

  enum class NodeKind : uint8_t {
    Bad,
    Ident,
    BasicLit,
    FuncLit,
    CompositeLit,
    Paren,
    Selector,
    Index,
    IndexList,
    Slice,
    TypeAssert,
    Call,
    Star,
    Unary,
    Binary,
    KeyValue,
    Ellipsis,
    ArrayType,
    StructType,
    FuncType,
    InterfaceType,
    MapType,
    ChanType,
  };
  static constexpr int kSend = 1;
  static constexpr int kRecv = 2;

  // An expression or type: what the checks and the positions of messages
  // need of it.
  struct Node {
    NodeKind kind;
    Pos pos;                            // where it starts
    Pos end;                            // just after it
    TokenKind op = TokenKind::Illegal;  // of a unary or binary expression
    // Paren, Star, Unary: the operand. Binary: the left side. Call: the
    // function. TypeAssert: the type, null for ".(type)". ArrayType: the
    // length. ChanType: the element type.
    Node* x = nullptr;
    // Binary: the right side. Call: its first argument. ArrayType: the
    // element type.
    Node* y = nullptr;
    int args = 0;           // of a call
    bool ellipsis = false;  // a call with "..."
    Pos at;                 // the operator of a binary expression, the arrow of a channel type
    int dir = 0;            // of a channel type
  };

  struct Param {
    Node* name = nullptr;
    Node* type = nullptr;
  };
  struct NameType {
    Node* name;
    Node* type;
  };
  // A parameter list or result, as far as the checks after it look.
  struct FieldList {
    bool present = false;
    Pos opening;
    Pos closing;
    Pos end;
  };

  // A statement, as far as the checks of control clauses look.
  enum class StmtKind : uint8_t { Bad, Labeled, Expr, Send, IncDec, Assign };
  struct Stmt {
    StmtKind kind = StmtKind::Bad;
    Pos pos;
    Node* x = nullptr;  // Expr: the expression. Assign: the first right side
    int lhs = 0;        // Assign: the number of left sides
    int rhs = 0;        // and of right sides
    Pos lastLhs;
    Pos end;
    TokenKind tok = TokenKind::Illegal;  // Assign: the operator
    Pos tokPos;
  };

  struct Bailout {};
  enum class SpecKind : uint8_t { Import, Value, Type };
  enum class StmtMode : uint8_t { Basic, LabelOk, RangeOk };

  // Tokens and errors (checker.cc).
  void next();
  void error(Pos pos, const std::string& message);
  void errorExpected(Pos pos, std::string_view what);
  Pos expect(TokenKind kind);
  Pos expect2(TokenKind kind);
  Pos expectClosing(TokenKind kind, std::string_view context);
  void expectSemi();
  bool atComma(std::string_view context, TokenKind follow);
  void advance(bool (*to)(TokenKind));
  // The sets of tokens that recovery skips ahead to.
  static bool isStmtStart(TokenKind kind);
  static bool isDeclStart(TokenKind kind);
  static bool isExprEnd(TokenKind kind);
  void enter();
  void leave() { --nesting_; }
  Pos tokEnd() const;
  static Pos after(Pos p, int32_t n) { return Pos{p.offset + n, p.line, p.column + n}; }
  Node* make(NodeKind kind, Pos pos, Pos end);
  Node* bad(Pos from, Pos to) { return make(NodeKind::Bad, from, to); }

  // Declarations (checker.cc).
  // The declarations return their end, for declaration statements.
  Pos parseDecl(bool (*sync)(TokenKind));
  Pos parseGenDecl(TokenKind keyword, SpecKind spec);
  Pos parseSpec(SpecKind spec, TokenKind keyword, int iota);
  void parseImportSpec();
  Pos parseValueSpec(TokenKind keyword, int iota);
  Pos parseTypeSpec();
  Pos parseGenericType(Node* name0, Node* type0);
  void parseFuncDecl();

  // Types and parameters (checker_type.cc).
  Node* parseIdent();
  Pos parseIdentList();
  Node* parseType();
  Node* parseQualifiedIdent(Node* ident);
  Node* parseTypeName(Node* ident);
  Node* parseArrayType(Pos lbrack, Node* len);
  NameType parseArrayFieldOrTypeInstance(Node* x);
  void parseFieldDecl();
  Node* parseStructType();
  Node* parsePointerType();
  Node* parseDotsType();
  Param parseParamDecl(Node* name, bool typeSetsOk);
  int parseParameterList(Node* name0, Node* type0, TokenKind closing);
  void parseParameters(bool acceptTypeParams, FieldList* typeParams, FieldList* params);
  FieldList parseResult();
  Node* parseFuncType();
  bool parseMethodSpec(Node** type);
  Node* embeddedElem(Node* x);
  Node* embeddedTerm();
  Node* parseInterfaceType();
  Node* parseMapType();
  Node* parseChanType();
  Node* parseTypeInstance(Node* type);
  Node* tryIdentOrType();
  Node* tryIdentOrTypeNested();

  // Expressions (checker_expr.cc).
  std::vector<Node*> parseExprList();
  std::vector<Node*> parseList(bool inRhs);
  Node* parseFuncTypeOrLit();
  Node* parseOperand();
  Node* parseTypeAssertion(Node* x);
  Node* parseIndexOrSliceOrInstance(Node* x);
  Node* parseCallOrConversion(Node* fun);
  Node* parseValue();
  Node* parseElement();
  Node* parseLiteralValue(Node* type);
  Node* checkExpr(Node* x);
  Node* checkExprOrType(Node* x);
  static Node* unparen(Node* x);
  Node* parsePrimaryExpr(Node* x);
  Node* parseUnaryExpr();
  Node* parseBinaryExpr(Node* x, int prec1, bool check);
  Node* parseExpr();
  Node* parseRhs();
  Node* parseRhsOrType();
  NameType extractName(Node* x, bool force);
  static bool isTypeElem(const Node* x);

  // Statements (checker_stmt.cc).
  // The statements return their end, which a function literal's body ends
  // with when its closing brace is missing.
  std::optional<Pos> parseStmtList();
  Pos parseBody();
  Pos safePos(Pos pos) const;
  Stmt parseSimpleStmt(StmtMode mode, bool* isRange);
  void checkAssignStmt(const std::vector<Node*>& lhs);
  const Node* parseCallExpr(std::string_view callType);
  Pos parseGoOrDeferStmt(TokenKind keyword);
  Pos parseReturnStmt();
  Pos parseBranchStmt(TokenKind keyword);
  void makeExpr(const Stmt* s, std::string_view want);
  void parseIfHeader();
  Pos parseIfStmt();
  void parseCaseClause(bool typeSwitch);
  bool isTypeSwitchGuard(const Stmt* s);
  Pos parseSwitchStmt();
  void parseCommClause();
  Pos parseSelectStmt();
  Pos parseForStmt();
  Pos parseStmt();

  std::string_view src_;
  ErrorList& errors_;
  Arena texts_;
  Arena nodes_;
  Scanner scanner_;
  Token tok_;
  int32_t syncPos_ = -1;  // offset where advance last stopped
  int syncCount_ = 0;     // how often it stopped there without progress
  int exprLev_ = 0;       // < 0 in a control clause
  bool inRhs_ = false;
  int nesting_ = 0;
  bool tooDeep_ = false;
};

// gofmt's message for src, a whole file, or nothing if gofmt accepts it (or
// the checker cannot tell).
std::optional<std::string> gofmtError(std::string_view src);

// Whether src nests deeper than the checker follows: for such text format()
// gives its own parser's first error, not gofmt's message.
bool nestsPastLimit(std::string_view src);

}  // namespace vask::goformat
