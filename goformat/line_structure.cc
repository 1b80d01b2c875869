#include "goformat/line_structure.h"

namespace vask::goformat {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Walks the non-empty lines of a text, word by word.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // Moves to the first character of the next line that has one; false at
  // the end.
  bool nextLine() {
    for (;;) {
      while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
      if (at_ >= text_.size()) return false;
      if (text_[at_] != '\n') return true;
      ++at_;
      ++line_;
      lineStart_ = at_;
    }
  }

  // The next word of the current line, or empty at its end; consumes the
  // line feed after the last word.
  std::string_view nextWord() {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
    if (at_ >= text_.size()) return {};
    if (text_[at_] == '\n') {
      ++at_;
      ++line_;
      lineStart_ = at_;
      return {};
    }
    const size_t start = at_;
    while (at_ < text_.size() && !isBlank(text_[at_]) && text_[at_] != '\n') ++at_;
    return text_.substr(start, at_ - start);
  }

  bool atLineStart() const { return at_ == lineStart_; }

  Pos here() const {
    return Pos{static_cast<int32_t>(at_), line_, static_cast<int32_t>(at_ - lineStart_) + 1};
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
  size_t lineStart_ = 0;
  int32_t line_ = 1;
};

}  // namespace

std::optional<Pos> firstChangedLine(std::string_view src, std::string_view out) {
  LineReader a(src);
  LineReader b(out);
  for (;;) {
    const bool moreA = a.nextLine();
    const bool moreB = b.nextLine();
    if (!moreA && !moreB) return std::nullopt;
    const Pos lineStart = a.here();
    if (moreA != moreB) return lineStart;
    // A comment in column 1 directly above a token is a doc comment, with
    // rules of its own; moving a comment there or away from there matters.
    if (src[lineStart.offset] == '/' && a.atLineStart() != b.atLineStart()) return lineStart;
    for (;;) {
      const std::string_view wa = a.nextWord();
      const std::string_view wb = b.nextWord();
      if (wa != wb) return lineStart;
      if (wa.empty()) break;
    }
  }
}

}  // namespace vask::goformat
