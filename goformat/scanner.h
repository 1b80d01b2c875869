// The lexer: turns Go source text into tokens, one at a time, with the
// automatic semicolons of the language inserted and comments kept as tokens.
// It reports lexical errors to an ErrorList and goes on, as Go's own scanner
// does, so that the parser sees the same token stream either way. Characters
// are read one ahead, and a bad byte is reported when it is read, which
// decides which of two errors on a line comes first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "goformat/arena.h"
#include "goformat/error_list.h"
#include "goformat/position.h"
#include "goformat/token.h"

namespace vask::goformat {

struct Token {
  TokenKind kind = TokenKind::Illegal;
  Pos pos;
  // Source text of identifiers, literals and comments (carriage returns
  // dropped from raw strings and comments); ";" or "\n" for a semicolon.
  std::string_view lit;
  // Offset after the token in the source (lit may be shorter).
  int32_t end = 0;
};

class Scanner {
 public:
  // src must outlive the scanner and all tokens; so must arena, which holds
  // the texts that had carriage returns removed.
  Scanner(std::string_view src, ErrorList& errors, Arena& arena);

  // Reads the next token into t.
  void scan(Token& t);

  int32_t size() const { return static_cast<int32_t>(src_.size()); }

  // The position of a byte offset in the token read last or after it, among
  // the lines read so far.
  Pos positionOf(int32_t offset) const;

 private:
  // Classes of ASCII characters for the fast paths of the lexer.
  static constexpr uint8_t kWord = 1;         // continues an identifier
  static constexpr uint8_t kStringText = 2;   // needs no attention in a string
  static constexpr uint8_t kCommentText = 4;  // needs no attention in a line comment
  static constexpr uint8_t kBlank = 8;        // blank or tab
  static const std::array<uint8_t, 128> kAsciiClass;
  static bool inClass(int32_t ch, uint8_t charClass) {
    return ch >= 0 && ch < 0x80 && (kAsciiClass[static_cast<size_t>(ch)] & charClass) != 0;
  }

  // Moves to the next character, reporting NUL, invalid UTF-8 and a BOM.
  void next() {
    // Most characters are ASCII and not a line feed.
    if (rdOffset_ < static_cast<int32_t>(src_.size()) && ch_ != '\n') {
      const auto b = static_cast<unsigned char>(src_[static_cast<size_t>(rdOffset_)]);
      if (b != 0 && b < 0x80) {
        offset_ = rdOffset_++;
        ch_ = b;
        return;
      }
    }
    nextSlow();
  }
  void nextSlow();
  static void semicolon(Token& t);
  int32_t peek() const;
  void forgetLines();
  void error(int32_t offset, std::string message);
  Pos here() const { return Pos{offset_, line_, offset_ - lineOffset_ + 1}; }

  // Moves past ch_ and the ASCII characters after it that are in
  // charClass, which holds neither NUL nor the line feed, so that nothing in
  // the run needs the checks of next(). Runs are mostly short: this is
  // inline, and the long text of comments and strings is passed eight bytes
  // at a time.
  void skipRun(uint8_t charClass) {
    auto i = static_cast<size_t>(rdOffset_);
    if (charClass == kCommentText || charClass == kStringText) i = skipPlainText(i, charClass);
    while (i < src_.size() && static_cast<unsigned char>(src_[i]) < 0x80 &&
           (kAsciiClass[static_cast<unsigned char>(src_[i])] & charClass) != 0) {
      ++i;
    }
    rdOffset_ = static_cast<int32_t>(i);
    next();
  }
  size_t skipPlainText(size_t i, uint8_t charClass) const;
  void skipWhitespace();
  bool findLineEnd();
  std::string_view scanComment();
  void readLineDirective(std::string_view comment, int32_t start, Pos after);
  std::string_view scanIdentifier();
  TokenKind scanNumber();
  int digits(int base, int32_t* invalid);
  std::string_view scanString();
  std::string_view scanRawString();
  std::string_view scanRune();
  bool scanEscape(int32_t quote);
  std::string_view withoutCarriageReturns(std::string_view text, bool comment);

  TokenKind switch2(TokenKind plain, TokenKind withAssign);
  TokenKind switch3(TokenKind plain, TokenKind withAssign, int32_t ch2, TokenKind doubled);
  TokenKind switch4(TokenKind plain, TokenKind withAssign, int32_t ch2, TokenKind doubled, TokenKind doubledAssign);

  std::string_view src_;
  ErrorList& errors_;
  Arena& arena_;

  int32_t ch_ = ' ';        // current character, -1 at the end
  int32_t offset_ = 0;      // offset of ch_
  int32_t rdOffset_ = 0;    // offset after ch_
  int32_t lineOffset_ = 0;  // offset of the current line's start
  int32_t line_ = 1;
  bool insertSemi_ = false;             // a line feed now ends a statement
  std::vector<int32_t> lineStarts_{0};  // offsets where lines start, from firstLine_ on
  int32_t firstLine_ = 1;
};

}  // namespace vask::goformat
