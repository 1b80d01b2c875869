#include "goformat/line_structure.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vask::goformat {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The length of the common start of a and b, n bytes at most, found eight
// bytes at a time.
size_t commonPrefix(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// A position in a text that moves over blanks and empty lines.
struct Cursor {
  std::string_view text;
  size_t at = 0;
  size_t lineStart = 0;
  int32_t line = 1;

  bool atEnd() const { return at >= text.size(); }
  size_t lineEnd() const { return std::min(text.find('\n', at), text.size()); }
  char peek() const { return text[at]; }

  void skipBlanks() {
    while (at < text.size() && isBlank(text[at])) ++at;
  }

  // Moves to the first character of the next line that has one (or the
  // end); true if it is the first character of its line.
  bool nextLine() {
    for (;;) {
      skipBlanks();
      if (at >= text.size() || text[at] != '\n') return at == lineStart;
      ++at;
      ++line;
      lineStart = at;
    }
  }

  Pos here() const { return Pos{static_cast<int32_t>(at), line, static_cast<int32_t>(at - lineStart) + 1}; }
};

// Whether the lines of a and b that start at their cursors, which are at
// neither a blank nor a line end, hold the same words with any blanks
// between them; the cursors end at the line ends. Most lines come back with
// only their indentation or alignment changed: long runs of equal bytes.
bool sameWords(Cursor& a, Cursor& b) {
  const size_t aEnd = a.lineEnd();
  const size_t bEnd = b.lineEnd();
  for (;;) {
    const char* pa = a.text.data() + a.at;
    const char* pb = b.text.data() + b.at;
    if (aEnd - a.at == bEnd - b.at && std::memcmp(pa, pb, aEnd - a.at) == 0) {
      a.at = aEnd;
      b.at = bEnd;
      return true;
    }
    const size_t n = commonPrefix(pa, pb, std::min(aEnd - a.at, bEnd - b.at));
    const bool inBlanks = n > 0 && isBlank(a.text[a.at + n - 1]);  // on both sides, then
    a.at += n;
    b.at += n;
    const char ca = a.at < aEnd ? a.peek() : '\n';
    const char cb = b.at < bEnd ? b.peek() : '\n';
    if (ca == '\n' && cb == '\n') return true;
    if (inBlanks || (isBlank(ca) && isBlank(cb))) {
      a.skipBlanks();
      b.skipBlanks();
      continue;
    }
    if (!isBlank(ca) && !isBlank(cb)) return false;  // different words
    // A blank on one side only is fine at the end of a line.
    a.skipBlanks();
    b.skipBlanks();
    if (a.at < aEnd || b.at < bEnd) return false;
  }
}

}  // namespace

std::optional<Pos> firstChangedLine(std::string_view src, std::string_view out) {
  Cursor a{src};
  Cursor b{out};
  bool belowColumn1Comment = false;
  for (;;) {
    const bool aFirst = a.nextLine();
    const bool bFirst = b.nextLine();
    const Pos lineStart = a.here();
    if (a.atEnd() || b.atEnd()) {
      if (a.atEnd() && b.atEnd()) return std::nullopt;
      return lineStart;
    }
    // A comment in column 1 directly above a token in column 1 is a doc
    // comment, with rules of its own; moving either of them into column 1
    // or out of it matters.
    if ((a.peek() == '/' || belowColumn1Comment) && aFirst != bFirst) return lineStart;
    belowColumn1Comment = a.peek() == '/' && aFirst;
    if (!sameWords(a, b)) return lineStart;
  }
}

}  // namespace vask::goformat
