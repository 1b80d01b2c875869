#include "goformat/line_structure.h"

#include <algorithm>

namespace vask::goformat {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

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

}  // namespace

std::optional<Pos> firstChangedLine(std::string_view src, std::string_view out) {
  Cursor a{src};
  Cursor b{out};
  for (;;) {
    const bool aFirst = a.nextLine();
    const bool bFirst = b.nextLine();
    const Pos lineStart = a.here();
    if (a.atEnd() || b.atEnd()) {
      if (a.atEnd() && b.atEnd()) return std::nullopt;
      return lineStart;
    }
    // A comment in column 1 directly above a token is a doc comment, with
    // rules of its own; moving a comment there or away from there matters.
    if (a.peek() == '/' && aFirst != bFirst) return lineStart;
    // Most lines come back with only their indentation changed, so the rest
    // of the line is the same bytes on both sides: one comparison, where the
    // walk below would take every character in turn.
    const size_t aEnd = a.lineEnd();
    const size_t bEnd = b.lineEnd();
    if (a.text.substr(a.at, aEnd - a.at) == b.text.substr(b.at, bEnd - b.at)) {
      a.at = aEnd;
      b.at = bEnd;
      continue;
    }
    // The lines must hold the same words, with any blanks between them.
    for (;;) {
      const char ca = a.atEnd() ? '\n' : a.peek();
      const char cb = b.atEnd() ? '\n' : b.peek();
      if (isBlank(ca) || isBlank(cb)) {
        if (!isBlank(ca) || !isBlank(cb)) {
          // A blank on one side only is fine at the end of a line.
          a.skipBlanks();
          b.skipBlanks();
          const char na = a.atEnd() ? '\n' : a.peek();
          const char nb = b.atEnd() ? '\n' : b.peek();
          if (na != '\n' || nb != '\n') return lineStart;
        }
        a.skipBlanks();
        b.skipBlanks();
        continue;
      }
      if (ca != cb) return lineStart;
      if (ca == '\n') break;  // both lines end here
      ++a.at;
      ++b.at;
    }
  }
}

}  // namespace vask::goformat
