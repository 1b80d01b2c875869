#include "goformat/printer.h"

#include <algorithm>

#include "goformat/tabwriter.h"

namespace vask::goformat {
namespace {

constexpr int64_t kMaxNewlines = 2;  // at most one empty line in a row
constexpr int64_t kInfinity = int64_t{1} << 30;
// The printed text is taken in by the aligner in pieces of about this size.
constexpr size_t kPieceSize = size_t{1} << 14;

int64_t newlineLimit(int64_t n) { return std::min(n, kMaxNewlines); }

// Whether prev followed directly by a token starting with next would read as
// a different token.
bool mayCombine(TokenKind prev, char next) {
  switch (prev) {
    case TokenKind::Int:
      return next == '.';  // 1.
    case TokenKind::Add:
      return next == '+';  // ++
    case TokenKind::Sub:
      return next == '-';  // --
    case TokenKind::Quo:
      return next == '*';  // /*
    case TokenKind::Lss:
      return next == '-' || next == '<';  // <- or <<
    case TokenKind::And:
      return next == '&' || next == '^';  // && or &^
    default:
      return false;
  }
}

}  // namespace

Printer::Printer(Parser& source, CommentQueue& comments, ColumnAligner& out, size_t lookahead)
    : source_(&source),
      sink_(&out),
      output_(out.input()),
      comments_(&comments),
      lookahead_(std::max<size_t>(lookahead, 2)) {
  wsbuf_.reserve(16);
  specs_.reserve(16);
}

Printer::Printer(Measuring /*tag*/) : measuring_(true), output_(measured_), comments_(&noComments_) {
  wsbuf_.reserve(16);
}

void Printer::printFile(const PackageClause& clause) {
  printMode(0);
  printPos(clause.package);
  printToken(TokenKind::Package);
  printWs(Ws::Blank);
  expr(clause.name);
  declList();
  printWs(Ws::Newline);
  finish();
}

void Printer::finish() {
  impliedSemi_ = false;  // the end acts like a line break
  flush(Position{kInfinity, kInfinity, 0}, TokenKind::Eof);
  if (sink_ != nullptr) drain();
}

void Printer::drain() {
  drained_ = drained_ || !output_.empty();
  sink_->update();
}

// Once the text has errors, or a guess turned out wrong, the output will not
// be used: reading and printing more would be in vain.
bool Printer::stopped() const { return source_->hasErrors() || guessedWrong_ || sink_->guessedWrong(); }

void Printer::fail(Pos pos, const std::string& message) {
  if (!error_) error_ = std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": " + message;
}

// Every item of a print sequence first notes whether an opening '(' or '['
// came just before, which decides the blank after a /*-comment before ')'.
void Printer::beginItem() {
  switch (lastTok_) {
    case TokenKind::Illegal:
      break;
    case TokenKind::LParen:
    case TokenKind::LBrack:
      prevOpen_ = lastTok_;
      break;
    default:
      prevOpen_ = TokenKind::Illegal;
  }
}

void Printer::printMode(uint8_t mode) {
  beginItem();
  mode_ ^= mode;
}

void Printer::printWs(Ws ws) {
  beginItem();
  if (ws == Ws::Ignore) return;
  if (wsbuf_.size() == 16) writeWhitespace(wsbuf_.size());  // never expected; keep it bounded
  wsbuf_.push_back(ws);
  // A line break changes what a line break now means, before any comment
  // that may come before the next token.
  if (ws == Ws::Newline || ws == Ws::Formfeed) impliedSemi_ = false;
  lastTok_ = TokenKind::Illegal;
}

void Printer::printPos(Pos pos) {
  beginItem();
  if (pos.valid()) pos_ = toPosition(pos);
}

void Printer::printToken(TokenKind kind) {
  beginItem();
  const std::string_view s = tokenString(kind);
  if (mayCombine(lastTok_, s[0])) wsbuf_.assign(1, Ws::Blank);
  bool impliedSemi = false;
  switch (kind) {
    case TokenKind::Break:
    case TokenKind::Continue:
    case TokenKind::Fallthrough:
    case TokenKind::Return:
    case TokenKind::Inc:
    case TokenKind::Dec:
    case TokenKind::RParen:
    case TokenKind::RBrack:
    case TokenKind::RBrace:
      impliedSemi = true;
      break;
    default:
      break;
  }
  lastTok_ = kind;
  emit(s, false, impliedSemi);
}

void Printer::printIdent(const Ident& id) {
  beginItem();
  lastTok_ = TokenKind::Ident;
  emit(id.name, false, true);
}

void Printer::printLiteral(std::string_view text, TokenKind kind) {
  beginItem();
  lastTok_ = kind;
  emit(text, true, true);
}

void Printer::emit(std::string_view data, bool isLiteral, bool impliedSemi) {
  const Position next = pos_;  // where the item stands in the source
  const FlushResult flushed = flush(next, lastTok_);
  // Keep the line breaks of the source where they cannot end a statement.
  if (!impliedSemi_) {
    int64_t n = newlineLimit(next.line - pos_.line);
    if (flushed.wroteNewline && n == kMaxNewlines) n = kMaxNewlines - 1;
    if (n > 0) {
      writeByte(flushed.droppedFormfeed ? '\f' : '\n', n);
      impliedSemi = false;
    }
  }
  if (linePtr_ != nullptr) {
    *linePtr_ = out_.line;
    linePtr_ = nullptr;
  }
  writeString(next, data, isLiteral);
  impliedSemi_ = impliedSemi;
  if (sink_ != nullptr && sink_->pending() >= kPieceSize) drain();
}

void Printer::writeString(Position pos, std::string_view s, bool isLiteral) {
  if (out_.column == 1) writeIndent();
  // The new position is computed apart and stored whole: updating pos_ in
  // place and then copying it would make the processor wait for the stores.
  Position p = pos.valid() ? pos : pos_;
  if (isLiteral) output_ += kEscape;  // no cell ends inside
  // Room for a long literal and what follows: a doubling would hold it
  // twice for a moment.
  if (s.size() > kPieceSize) output_.reserve(output_.size() + s.size() + kPieceSize);
  output_ += s;
  if (isLiteral) output_ += kEscape;
  const auto n = static_cast<int64_t>(s.size());
  p.offset += n;
  int64_t lineBreaks = 0;
  size_t lastBreak = 0;
  // Of the literals and comments, only raw strings and general comments can
  // break lines: other literals end at a line end, and the parser refuses
  // form feeds in them all. A search for each of the two bytes nearly
  // always ends at once, where a loop would take every byte in turn.
  if (isLiteral && (s.starts_with('`') || s.starts_with("/*"))) {
    for (const char breaker : {'\n', '\f'}) {
      for (size_t i = s.find(breaker); i != std::string_view::npos; i = s.find(breaker, i + 1)) {
        ++lineBreaks;
        lastBreak = std::max(lastBreak, i);
      }
    }
  }
  if (lineBreaks > 0) {
    brokeLine_ = measuring_;
    p.line += lineBreaks;
    out_.line += lineBreaks;
    p.column = n - static_cast<int64_t>(lastBreak);
    out_.column = p.column;
  } else {
    p.column += n;
    out_.column += n;
  }
  pos_ = p;
  last_ = p;
}

void Printer::writeByte(char ch, int64_t n) {
  if (out_.column == 1) writeIndent();
  output_.append(static_cast<size_t>(n), ch);
  pos_.offset += n;
  if (ch == '\n' || ch == '\f') {
    brokeLine_ = measuring_;
    pos_.line += n;
    out_.line += n;
    pos_.column = 1;
    out_.column = 1;
    return;
  }
  pos_.column += n;
  out_.column += n;
}

void Printer::writeIndent() {
  // Hard tabs: alignColumns never discards these columns.
  output_.append(static_cast<size_t>(indent_), '\t');
  pos_.offset += indent_;
  pos_.column += indent_;
  out_.column += indent_;
}

void Printer::writeWhitespace(size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Ws ws = wsbuf_[i];
    switch (ws) {
      case Ws::Ignore:
        break;
      case Ws::Indent:
        ++indent_;
        break;
      case Ws::Unindent:
        indent_ = std::max(indent_ - 1, 0);
        break;
      case Ws::Newline:
      case Ws::Formfeed:
        // A line break directly followed by an unindent takes effect after
        // it, and as a formfeed, so that the next line starts a section.
        if (i + 1 < n && wsbuf_[i + 1] == Ws::Unindent) {
          wsbuf_[i] = Ws::Unindent;
          wsbuf_[i + 1] = Ws::Formfeed;
          --i;  // again at i: wraps and comes back for i == 0
          continue;
        }
        writeByte(static_cast<char>(ws), 1);
        break;
      default:
        writeByte(static_cast<char>(ws), 1);
    }
  }
  if (n == wsbuf_.size()) {
    wsbuf_.clear();
  } else {
    wsbuf_.erase(wsbuf_.begin(), wsbuf_.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

// Breaks the line as often as the source does before line (at least min
// times, at most twice), writing ws first; the first break is a formfeed if
// newSection. Returns 0 for no break, 1 for one line feed, more otherwise.
int Printer::linebreak(int64_t line, int min, Ws ws, bool newSection) {
  int64_t n = std::max<int64_t>(newlineLimit(line - pos_.line), min);
  int breaks = 0;
  if (n > 0) {
    printWs(ws);
    if (newSection) {
      printWs(Ws::Formfeed);
      --n;
      breaks = 2;
    }
    breaks += static_cast<int>(n);
    for (; n > 0; --n) printWs(Ws::Newline);
  }
  return breaks;
}

int64_t Printer::distanceFrom(Pos start, int64_t startColumn) const {
  if (start.valid() && pos_.valid() && start.line == pos_.line) return out_.column - startColumn;
  return kInfinity;
}

}  // namespace vask::goformat
