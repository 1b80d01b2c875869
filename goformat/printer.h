// The printer: writes a syntax tree back as Go source in gofmt's layout.
//
// It works like gofmt's own printer, whose decisions it reproduces: all
// white space of the source is dropped, the tokens are printed again, and
// line breaks come from the source positions of the tokens (at most one
// empty line is kept) and from fixed rules. White space is not written at
// once but buffered, so that comments, which are placed by position between
// the tokens, can be slotted in before it. Alignment is left to alignColumns:
// the printer only marks cell ends with '\v' (or '\t'), separates alignment
// sections with '\f', and brackets literal text with kEscape so
// that nothing in it is taken for a cell end.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "goformat/ast.h"
#include "goformat/scanner.h"

namespace vask::goformat {

class Printer {
 public:
  // lines gives the line structure of the source, which holds size bytes.
  Printer(const Scanner& lines, int32_t size, std::span<CommentGroup* const> comments);

  void printFile(const File& file);

  // The printed text, for alignColumns.
  const std::string& output() const { return output_; }
  // Why the text could not be printed exactly as gofmt would, if so: a
  // message of the form "LINE:COLUMN: message".
  const std::optional<std::string>& error() const { return error_; }

 private:
  enum class Ws : uint8_t {
    Ignore = 0,
    Blank = ' ',
    Vtab = '\v',
    Newline = '\n',
    Formfeed = '\f',
    Indent = '>',
    Unindent = '<',
  };

  // A source position as the printer tracks it: exact after each token
  // printed with its position, estimated in between.
  struct Position {
    int64_t offset = 0;
    int64_t line = 0;
    int64_t column = 0;
    bool valid() const { return line > 0; }
    friend bool operator==(const Position&, const Position&) = default;
  };

  struct Measuring {};
  Printer(const Scanner& lines, int32_t size, Measuring);

  // Modes toggled in print sequences.
  static constexpr uint8_t kNoExtraBlank = 1;      // no blank after a /*-comment
  static constexpr uint8_t kNoExtraLinebreak = 2;  // no line break after a /*-comment
  // Modes of exprList.
  static constexpr unsigned kCommaTerm = 1;  // a list that may end with a comma
  static constexpr unsigned kNoIndent = 2;   // no extra indentation for broken lines

  static Position toPosition(Pos p) { return Position{p.offset, p.line, p.column}; }

  // The printing primitives (printer.cc).
  void beginItem();
  void printMode(uint8_t mode);
  void printWs(Ws ws);
  void printPos(Pos pos);
  void printToken(TokenKind kind);
  void printIdent(const Ident& id);
  void printLiteral(std::string_view text, TokenKind kind);
  void emit(std::string_view data, bool isLiteral, bool impliedSemi);
  void writeString(Position pos, std::string_view s, bool isLiteral);
  void writeByte(char ch, int64_t n);
  void writeIndent();
  void writeWhitespace(size_t n);
  int linebreak(int64_t line, int min, Ws ws, bool newSection);
  void finish();
  void fail(Pos pos, std::string message);

  // Comments (printer_comments.cc).
  struct FlushResult {
    bool wroteNewline = false;
    bool droppedFormfeed = false;
  };
  FlushResult flush(Position next, TokenKind tok);
  bool commentBefore(Position next) const;
  void nextComment();
  FlushResult intersperseComments(Position next, TokenKind tok);
  void writeCommentPrefix(Position pos, Position next, const Comment* prev, TokenKind tok);
  void writeComment(const Comment& c);
  FlushResult writeCommentSuffix(bool needsLinebreak);
  bool containsLinebreak() const;
  void checkDocComment(const CommentGroup& group);
  int commentSizeBefore(Position next);

  // Declarations and statements (printer_decl.cc).
  void declList(std::span<Decl* const> decls);
  void genDecl(const GenDecl& d);
  void importSpec(const ImportSpec& s);
  void alignedValueSpec(const ValueSpec& s, bool keepType);
  void plainValueSpec(const ValueSpec& s, bool doIndent);
  void identList(ExprList names, bool indent);
  void funcDecl(const FuncDecl& d);
  void signature(const FuncDecl& d);
  void parameters(const FieldList& fields);
  void funcBody(int64_t headerSize, const BlockStmt& body);
  int bodySize(const BlockStmt& body, int maxSize);
  void block(const BlockStmt& body);
  void stmtList(std::span<Stmt* const> list);
  int64_t distanceFrom(Pos start, int64_t startColumn) const;
  void stmt(const Stmt* s);

  // Expressions (printer_expr.cc).
  void expr(const Expr* x) { expr1(x, kLowestPrec, 1); }
  void expr0(const Expr* x, int depth) { expr1(x, kLowestPrec, depth); }
  void expr1(const Expr* x, int prec1, int depth);
  void binaryExpr(const BinaryExpr* x, int prec1, int cutoff, int depth);
  bool selectorExpr(const SelectorExpr* x, int depth, bool isMethod);
  bool possibleSelectorExpr(const Expr* x, int prec1, int depth);

  // Lists and sizes (printer_list.cc).
  void exprList(Pos prev, ExprList list, int depth, unsigned mode, Pos next);
  bool indentList(ExprList list) const;
  int nodeSize(const Expr* x, int maxSize);
  int stmtSize(const Stmt* s, int maxSize);
  int measured();

  const Scanner& lines_;
  int32_t sourceSize_;
  bool measuring_ = false;  // sizing a node on one line: no comments, raw literals
  bool brokeLine_ = false;  // measuring found a line break: the node does not fit

  std::string output_;
  int indent_ = 0;
  int level_ = 0;  // nesting of composite literals
  uint8_t mode_ = 0;
  bool impliedSemi_ = false;  // a line break now would end a statement
  TokenKind lastTok_ = TokenKind::Illegal;  // Illegal after white space
  TokenKind prevOpen_ = TokenKind::Illegal;  // '(' or '[' just before, if any
  std::vector<Ws> wsbuf_;
  Position pos_{0, 1, 1};  // in the source
  Position out_{0, 1, 1};  // in the output
  Position last_;          // pos_ after the last text written
  int64_t* linePtr_ = nullptr;

  std::span<CommentGroup* const> comments_;
  size_t commentIndex_ = 0;
  const CommentGroup* comment_ = nullptr;
  int64_t commentOffset_ = 0;
  bool commentNewline_ = false;

  std::optional<std::string> error_;
};

}  // namespace vask::goformat
