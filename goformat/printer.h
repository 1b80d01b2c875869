// The printer: writes a syntax tree back as Go source in gofmt's layout.
//
// It works like gofmt's own printer, whose decisions it reproduces: all
// white space of the source is dropped, the tokens are printed again, and
// line breaks come from the source positions of the tokens (at most one
// empty line is kept) and from fixed rules. White space is not written at
// once but buffered, so that comments, which are placed by position between
// the tokens, can be slotted in before it. Alignment is left to a
// ColumnAligner: the printer only marks cell ends with '\v' (or '\t'),
// separates alignment sections with '\f', and brackets literal text with
// kEscape so that nothing in it is taken for a cell end.
//
// It asks the parser for one declaration, or one spec of a group, at a time,
// and frees each once printed; its text goes to the aligner in pieces. What
// it must know ahead about a group it learns by reading a few specs ahead.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "goformat/ast.h"
#include "goformat/comment_queue.h"
#include "goformat/parser.h"
#include "goformat/tabwriter.h"

namespace vask::goformat {

class Printer {
 public:
  // Prints what source reads, whose comments come through comments, into
  // out. Whether the specs of a group keep a column for types can depend on
  // all of them: at most lookahead specs are read ahead to know it, and if
  // that is not enough, the printer goes on as if they do not.
  Printer(Parser& source, CommentQueue& comments, ColumnAligner& out, size_t lookahead);

  // Prints the file that starts with clause; the text then ends, except that
  // printing stops early once source has errors or a guess was wrong.
  void printFile(const PackageClause& clause);

  // Whether going on without knowing turned out wrong: a type came later in
  // a run of specs taken to have none. The output is then not gofmt's.
  bool guessedWrong() const { return guessedWrong_; }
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
  explicit Printer(Measuring /*tag*/);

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
  void fail(Pos pos, const std::string& message);
  void drain();
  bool wroteAny() const { return drained_ || !output_.empty(); }
  bool stopped() const;

  // Comments (printer_comments.cc).
  struct FlushResult {
    bool wroteNewline = false;
    bool droppedFormfeed = false;
  };
  FlushResult flush(Position next, TokenKind tok);
  bool commentBefore(Position next) const;
  FlushResult intersperseComments(Position next, TokenKind tok);
  void writeCommentPrefix(Position pos, Position next, const Comment* prev, TokenKind tok);
  void writeComment(const Comment& c);
  FlushResult writeCommentSuffix(bool needsLinebreak);
  bool containsLinebreak() const;
  void checkDocComment(std::span<const Comment> group);
  int commentSizeBefore(Position next) const;

  // Declarations and statements (printer_decl.cc).
  void declList();
  void genDecl(GenDecl& d);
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

  // Groups (printer_group.cc).
  void group(GenDecl& d);
  bool readSpec(GenDecl& d);
  bool runHasType(GenDecl& d, bool& guessed);

  // Expressions (printer_expr.cc).
  void expr(const Expr* x) { expr1(x, kLowestPrec, 1); }
  void expr0(const Expr* x, int depth) { expr1(x, kLowestPrec, depth); }
  void expr1(const Expr* x, int prec1, int depth);
  void binaryExpr(const BinaryExpr* x, int prec1, int cutoff, int depth);
  bool selectorExpr(const SelectorExpr* x, int depth, bool isMethod);
  bool possibleSelectorExpr(const Expr* x, int prec1, int depth);

  // Lists and sizes (printer_list.cc).
  void exprList(Pos prev, ExprList list, int depth, unsigned mode, Pos next);
  static bool indentList(ExprList list);
  static int nodeSize(const Expr* x, int maxSize);
  static int stmtSize(const Stmt* s, int maxSize);
  int measured();

  Parser* source_ = nullptr;  // none when measuring
  bool measuring_ = false;    // sizing a node on one line: no comments, raw literals
  bool brokeLine_ = false;    // measuring found a line break: the node does not fit

  ColumnAligner* sink_ = nullptr;  // none when measuring
  std::string measured_;           // the output when measuring
  std::string& output_;            // the aligner's input otherwise
  bool drained_ = false;           // some text went to sink_
  int indent_ = 0;
  int level_ = 0;  // nesting of composite literals
  uint8_t mode_ = 0;
  bool impliedSemi_ = false;                 // a line break now would end a statement
  TokenKind lastTok_ = TokenKind::Illegal;   // Illegal after white space
  TokenKind prevOpen_ = TokenKind::Illegal;  // '(' or '[' just before, if any
  std::vector<Ws> wsbuf_;
  Position pos_{0, 1, 1};  // in the source
  Position out_{0, 1, 1};  // in the output
  Position last_;          // pos_ after the last text written
  int64_t* linePtr_ = nullptr;

  CommentQueue noComments_;  // for measuring
  CommentQueue* comments_;

  // The specs of the group being printed that are read and not yet printed.
  std::vector<ValueSpec*> specs_;
  size_t nextSpec_ = 0;  // the first of them in specs_
  bool groupEnded_ = false;
  size_t lookahead_ = 0;
  bool guessedWrong_ = false;

  std::optional<std::string> error_;
};

}  // namespace vask::goformat
