// Lists of expressions, and the sizes of elements that decide their
// alignment.
#include <algorithm>
#include <cmath>
#include <string>

#include "goformat/printer.h"
#include "goformat/tabwriter.h"

namespace vask::goformat {

// Prints a list of expressions between prev and next (the positions of the
// surrounding tokens, or none). A list on one line stays there; otherwise
// the source's line breaks between elements are kept, key-value pairs on
// lines of their own align their values, and a size-ratio rule decides
// where an alignment section ends.
void Printer::exprList(Pos prev, ExprList list, int depth, unsigned mode, Pos next) {
  if (list.empty() || brokeLine_) return;
  int64_t line = startOf(list.front()).line;
  const int64_t endLine = endOf(list.back()).line;

  if (prev.valid() && prev.line == line && line == endLine) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) {
        // The comma takes the position of the next element, for comments.
        printPos(startOf(list[i]));
        printToken(TokenKind::Comma);
        printWs(Ws::Blank);
      }
      expr0(list[i], depth);
    }
    return;
  }

  Ws ws = (mode & kNoIndent) != 0 ? Ws::Ignore : Ws::Indent;
  // The first line break is a formfeed: this part must not depend on the
  // alignment of what came before.
  std::ptrdiff_t prevBreak = -1;  // the last element after which a line broke
  if (prev.valid() && prev.line < line && linebreak(line, 0, ws, true) > 0) {
    ws = Ws::Ignore;
    prevBreak = 0;
  }

  int size = 0;  // of the previous element or key, 0 if not on one line
  // The sizes of the section so far, by the logarithm of their geometric mean.
  double lnsum = 0;
  int count = 0;
  int64_t prevLine = prev.line;
  const bool sized = prev.valid() && next.valid();
  for (size_t i = 0; i < list.size(); ++i) {
    const Expr* x = list[i];
    line = startOf(x).line;
    bool useFF = true;
    const int prevSize = size;
    constexpr int kInfinitySize = 1000000;  // larger than any line
    const auto* pair = x->kind == ExprKind::KeyValue ? static_cast<const KeyValueExpr*>(x) : nullptr;
    size = 0;
    if (sized && (size = nodeSize(x, kInfinitySize)) <= kInfinitySize) {
      if (pair != nullptr) size = nodeSize(pair->key, kInfinitySize);
    } else {
      size = 0;
    }
    // Small keys align; larger ones only if not far from the mean so far.
    if (prevSize > 0 && size > 0) {
      constexpr int kSmallSize = 40;
      if (count == 0 || (prevSize <= kSmallSize && size <= kSmallSize)) {
        useFF = false;
      } else {
        constexpr double kRatio = 2.5;
        const double geomean = std::exp(lnsum / count);
        const double ratio = size / geomean;
        useFF = kRatio * ratio <= 1 || kRatio <= ratio;
      }
    }

    const bool needsLinebreak = 0 < prevLine && prevLine < line;
    if (i > 0) {
      if (!needsLinebreak) printPos(startOf(x));
      printToken(TokenKind::Comma);
      bool needsBlank = true;
      if (needsLinebreak) {
        // Elements that shared a line end a section too.
        const int breaks = linebreak(line, 0, ws, useFF || prevBreak + 1 < static_cast<std::ptrdiff_t>(i));
        if (breaks > 0) {
          ws = Ws::Ignore;
          prevBreak = static_cast<std::ptrdiff_t>(i);
          needsBlank = false;
        }
        // A new section, or an empty line, restarts the mean.
        if (breaks > 1) {
          lnsum = 0;
          count = 0;
        }
      }
      if (needsBlank) printWs(Ws::Blank);
    }

    if (list.size() > 1 && pair != nullptr && size > 0 && needsLinebreak) {
      // A key-value pair on a line of its own: the key is a cell, so that
      // the values of consecutive pairs align.
      expr(pair->key);
      printPos(pair->colon);
      printToken(TokenKind::Colon);
      printWs(Ws::Vtab);
      expr(pair->value);
    } else {
      expr0(x, depth);
    }

    if (size > 0) {
      lnsum += std::log(static_cast<double>(size));
      ++count;
    }
    // The line the element starts on, as gofmt keeps it: an element that
    // follows a multi-line one on the line where that one ends still counts
    // as after a line break (so a key-value pair there gets its key cell).
    prevLine = line;
  }

  if ((mode & kCommaTerm) != 0 && next.valid() && pos_.line < next.line) {
    // A closing token on a later line gets a comma before the line break.
    printToken(TokenKind::Comma);
    if (ws == Ws::Ignore && (mode & kNoIndent) == 0) printWs(Ws::Unindent);
    printWs(Ws::Formfeed);
    return;
  }
  if (ws == Ws::Ignore && (mode & kNoIndent) == 0) printWs(Ws::Unindent);
}

bool Printer::indentList(ExprList list) {
  if (list.size() < 2) return false;
  const int64_t begin = startOf(list.front()).line;
  const int64_t end = endOf(list.back()).line;
  if (!(0 < begin && begin < end)) return false;
  int multiLine = 0;
  int64_t line = begin;
  for (const Expr* x : list) {
    const int64_t xb = startOf(x).line;
    const int64_t xe = endOf(x).line;
    if (line < xb) return true;  // not starting where the previous one ended
    if (xb < xe) ++multiLine;
    line = xe;
  }
  return multiLine > 1;
}

// The size of x printed on one line, without comments and with literals as
// written; more than maxSize if it does not fit or spans lines. The first
// answer for a node is kept.
int Printer::nodeSize(const Expr* x, int maxSize) {
  if (x->size >= 0) return x->size;
  x->size = maxSize + 1;
  Printer sub(Measuring{});
  sub.printMode(0);
  sub.expr(x);
  const int size = sub.measured();
  if (size >= 0 && size <= maxSize) x->size = size;
  return x->size;
}

int Printer::stmtSize(const Stmt* s, int maxSize) {
  Printer sub(Measuring{});
  sub.printMode(0);
  sub.stmt(s);
  const int size = sub.measured();
  return size >= 0 && size <= maxSize ? size : maxSize + 1;
}

// The size of what a measuring printer printed, or -1 if it spans lines.
int Printer::measured() {
  finish();
  if (brokeLine_) return -1;
  std::string text;
  trimLines(output_, text);
  if (text.find('\n') != std::string::npos) return -1;
  return static_cast<int>(std::min<size_t>(text.size(), 1 << 30));
}

}  // namespace vask::goformat
