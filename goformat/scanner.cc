#include "goformat/scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "base/utf8.h"
#include "goformat/char_class.h"

namespace vask::goformat {
namespace {

constexpr int32_t kEof = -1;
constexpr char32_t kByteOrderMark = 0xFEFF;

}  // namespace

const std::array<uint8_t, 128> Scanner::kAsciiClass = [] {
  std::array<uint8_t, 128> t{};
  for (int c = 1; c < 128; ++c) {
    uint8_t bits = 0;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') bits |= kWord;
    if (c != '"' && c != '\\' && c != '\n') bits |= kStringText;
    if (c != '\n' && c != '\r') bits |= kCommentText;
    if (c == ' ' || c == '\t') bits |= kBlank;
    t[static_cast<size_t>(c)] = bits;
  }
  return t;
}();

namespace {

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

// Nonzero if one of the eight bytes of w is c.
uint64_t holds(uint64_t w, unsigned char c) {
  const uint64_t x = w ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighBits;
}

// Whether the eight bytes at p are all ASCII text that a comment, or a
// string, goes on over: no NUL, no line end, no quote or backslash.
bool plainCommentText(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return ((w & kHighBits) | holds(w, 0) | holds(w, '\n') | holds(w, '\r')) == 0;
}

bool plainStringText(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return ((w & kHighBits) | holds(w, 0) | holds(w, '\n') | holds(w, '"') | holds(w, '\\')) == 0;
}

}  // namespace

// Moves i past runs of eight bytes of comment or string text.
size_t Scanner::skipPlainText(size_t i, uint8_t charClass) const {
  const char* p = src_.data();
  if (charClass == kCommentText) {
    while (i + 8 <= src_.size() && plainCommentText(p + i)) i += 8;
  } else {
    while (i + 8 <= src_.size() && plainStringText(p + i)) i += 8;
  }
  return i;
}

Scanner::Scanner(std::string_view src, ErrorList& errors, Arena& arena) : src_(src), errors_(errors), arena_(arena) {
  next();
  if (ch_ == static_cast<int32_t>(kByteOrderMark)) next();  // a BOM may start the file
}

void Scanner::nextSlow() {
  const auto size = static_cast<int32_t>(src_.size());
  if (rdOffset_ >= size) {
    // The end of the text belongs to the last line, even after a final
    // line feed.
    offset_ = size;
    ch_ = kEof;
    return;
  }
  offset_ = rdOffset_;
  if (ch_ == '\n') {
    lineOffset_ = offset_;
    ++line_;
    if (offset_ > lineStarts_.back()) lineStarts_.push_back(offset_);
  }
  int32_t r = static_cast<unsigned char>(src_[rdOffset_]);
  int32_t width = 1;
  if (r == 0) {
    error(offset_, "illegal character NUL");
  } else if (r >= 0x80) {
    const utf8::Decoded d = utf8::decode(src_, rdOffset_);
    r = static_cast<int32_t>(d.rune);
    width = static_cast<int32_t>(d.size);
    if (!d.valid) {
      error(offset_, "illegal UTF-8 encoding");
    } else if (r == static_cast<int32_t>(kByteOrderMark) && offset_ > 0) {
      error(offset_, "illegal byte order mark");
    }
  }
  rdOffset_ += width;
  ch_ = r;
}

int32_t Scanner::peek() const {
  return rdOffset_ < static_cast<int32_t>(src_.size()) ? static_cast<unsigned char>(src_[rdOffset_]) : 0;
}

Pos Scanner::positionOf(int32_t offset) const {
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const auto index = static_cast<int32_t>(it - lineStarts_.begin()) - 1;
  return Pos{offset, firstLine_ + index, offset - lineStarts_[static_cast<size_t>(index)] + 1};
}

// The starts of lines before the current one are not needed any more:
// positions are only asked for in the token being read.
void Scanner::forgetLines() {
  const auto current = static_cast<size_t>(line_ - firstLine_);
  if (current < 256) return;
  lineStarts_.erase(lineStarts_.begin(), lineStarts_.begin() + static_cast<std::ptrdiff_t>(current));
  firstLine_ = line_;
}

void Scanner::error(int32_t offset, std::string message) {
  errors_.add(offset == offset_ ? here() : positionOf(offset), std::move(message));
}

void Scanner::skipWhitespace() {
  for (;;) {
    if (ch_ == ' ' || ch_ == '\t') {
      skipRun(kBlank);
    } else if ((ch_ == '\n' && !insertSemi_) || ch_ == '\r') {
      next();
    } else {
      return;
    }
  }
}

// Looks ahead, after the '/' of a comment that follows a token which may end
// a statement, for whether a line end or the end of the text comes before the
// next token; then the comment is preceded by an automatic semicolon.
bool Scanner::findLineEnd() {
  const int32_t start = offset_ - 1;
  const int32_t line = line_;
  const int32_t lineOffset = lineOffset_;
  bool found = false;
  while (ch_ == '/' || ch_ == '*') {
    if (ch_ == '/') {
      found = true;  // a line comment always runs to a line end
      break;
    }
    next();
    bool lineFeed = false;
    while (ch_ >= 0) {
      const int32_t ch = ch_;
      if (ch == '\n') {
        lineFeed = true;
        break;
      }
      next();
      if (ch == '*' && ch_ == '/') {
        next();
        break;
      }
    }
    if (lineFeed) {
      found = true;
      break;
    }
    skipWhitespace();
    if (ch_ < 0 || ch_ == '\n') {
      found = true;
      break;
    }
    if (ch_ != '/') break;  // a token follows on this line
    next();
  }
  ch_ = '/';
  offset_ = start;
  rdOffset_ = start + 1;
  line_ = line;
  lineOffset_ = lineOffset;
  next();
  return found;
}

std::string_view Scanner::scanComment() {
  const int32_t start = offset_ - 1;  // the initial '/' is consumed
  int carriageReturns = 0;
  // A line comment can be a line directive only at the start of a line, a
  // general one only if terminated; the directive applies after it.
  bool directive = false;
  Pos after;
  if (ch_ == '/') {
    directive = start == lineOffset_;
    next();
    while (ch_ != '\n' && ch_ >= 0) {
      if (inClass(ch_, kCommentText)) {
        skipRun(kCommentText);
        continue;
      }
      if (ch_ == '\r') ++carriageReturns;
      next();
    }
    after = here();
    // Past the line feed: the next line, or the end of the text, which
    // belongs to the last line.
    if (ch_ == '\n' && rdOffset_ < size()) {
      after = Pos{rdOffset_, line_ + 1, 1};
    } else if (ch_ == '\n') {
      after = Pos{rdOffset_, line_, after.column + 1};
    }
  } else {
    next();
    while (ch_ >= 0) {
      const int32_t ch = ch_;
      if (ch == '\r') ++carriageReturns;
      next();
      if (ch == '*' && ch_ == '/') {
        next();
        directive = true;
        break;
      }
    }
    if (!directive) error(start, "comment not terminated");
    after = here();
  }
  std::string_view text = src_.substr(start, offset_ - start);
  // A line comment before CR LF loses its final CR.
  if (carriageReturns > 0 && text.size() >= 2 && text[1] == '/' && text.back() == '\r') {
    text.remove_suffix(1);
    --carriageReturns;
  }
  if (directive && text.substr(2, 5) == "line ") readLineDirective(text, start, after);
  if (carriageReturns > 0) text = withoutCarriageReturns(text, text[1] == '*');
  return text;
}

std::string_view Scanner::withoutCarriageReturns(std::string_view text, bool comment) {
  std::string out;
  out.reserve(text.size());
  for (size_t j = 0; j < text.size(); ++j) {
    const char ch = text[j];
    // In a general comment, a CR between '*' and '/' stays, or the comment
    // would end early (unless the '*' is the one of the opening "/*").
    if (ch != '\r' || (comment && out.size() > 2 && out.back() == '*' && j + 1 < text.size() && text[j + 1] == '/')) {
      out += ch;
    }
  }
  return arena_.copyString(out);
}

TokenKind Scanner::switch2(TokenKind plain, TokenKind withAssign) {
  if (ch_ == '=') {
    next();
    return withAssign;
  }
  return plain;
}

TokenKind Scanner::switch3(TokenKind plain, TokenKind withAssign, int32_t ch2, TokenKind doubled) {
  if (ch_ == '=') {
    next();
    return withAssign;
  }
  if (ch_ == ch2) {
    next();
    return doubled;
  }
  return plain;
}

TokenKind Scanner::switch4(TokenKind plain, TokenKind withAssign, int32_t ch2, TokenKind doubled,
                           TokenKind doubledAssign) {
  if (ch_ == '=') {
    next();
    return withAssign;
  }
  if (ch_ == ch2) {
    next();
    if (ch_ == '=') {
      next();
      return doubledAssign;
    }
    return doubled;
  }
  return plain;
}

void Scanner::scan(Token& t) {
  using K = TokenKind;
  forgetLines();
  skipWhitespace();
  t.pos = here();
  t.lit = {};
  bool insertSemi = false;
  const int32_t ch = ch_;
  if (isLetter(ch)) {
    t.lit = scanIdentifier();
    t.kind = t.lit.size() > 1 ? lookupKeyword(t.lit) : K::Ident;
    insertSemi = t.kind == K::Ident || t.kind == K::Break || t.kind == K::Continue || t.kind == K::Fallthrough ||
                 t.kind == K::Return;
  } else if (isDecimal(ch) || (ch == '.' && isDecimal(peek()))) {
    insertSemi = true;
    t.kind = scanNumber();
    t.lit = src_.substr(t.pos.offset, offset_ - t.pos.offset);
  } else {
    next();  // always make progress
    switch (ch) {
      case kEof:
        if (insertSemi_) {
          insertSemi_ = false;
          return semicolon(t);
        }
        t.kind = K::Eof;
        break;
      case '\n':
        // Only reached when the line feed ends a statement.
        insertSemi_ = false;
        return semicolon(t);
      case '"':
        insertSemi = true;
        t.kind = K::String;
        t.lit = scanString();
        break;
      case '\'':
        insertSemi = true;
        t.kind = K::Char;
        t.lit = scanRune();
        break;
      case '`':
        insertSemi = true;
        t.kind = K::String;
        t.lit = scanRawString();
        break;
      case ':':
        t.kind = switch2(K::Colon, K::Define);
        break;
      case '.':
        t.kind = K::Period;
        if (ch_ == '.' && peek() == '.') {
          next();
          next();
          t.kind = K::Ellipsis;
        }
        break;
      case ',':
        t.kind = K::Comma;
        break;
      case ';':
        t.kind = K::Semicolon;
        t.lit = ";";
        break;
      case '(':
        t.kind = K::LParen;
        break;
      case ')':
        insertSemi = true;
        t.kind = K::RParen;
        break;
      case '[':
        t.kind = K::LBrack;
        break;
      case ']':
        insertSemi = true;
        t.kind = K::RBrack;
        break;
      case '{':
        t.kind = K::LBrace;
        break;
      case '}':
        insertSemi = true;
        t.kind = K::RBrace;
        break;
      case '+':
        t.kind = switch3(K::Add, K::AddAssign, '+', K::Inc);
        insertSemi = t.kind == K::Inc;
        break;
      case '-':
        t.kind = switch3(K::Sub, K::SubAssign, '-', K::Dec);
        insertSemi = t.kind == K::Dec;
        break;
      case '*':
        t.kind = switch2(K::Mul, K::MulAssign);
        break;
      case '/':
        if (ch_ == '/' || ch_ == '*') {
          if (insertSemi_ && findLineEnd()) {
            // The semicolon comes first; the comment is scanned next time.
            ch_ = '/';
            offset_ = t.pos.offset;
            rdOffset_ = offset_ + 1;
            insertSemi_ = false;
            return semicolon(t);
          }
          t.kind = K::Comment;
          t.lit = scanComment();
        } else {
          t.kind = switch2(K::Quo, K::QuoAssign);
        }
        break;
      case '%':
        t.kind = switch2(K::Rem, K::RemAssign);
        break;
      case '^':
        t.kind = switch2(K::Xor, K::XorAssign);
        break;
      case '<':
        if (ch_ == '-') {
          next();
          t.kind = K::Arrow;
        } else {
          t.kind = switch4(K::Lss, K::Leq, '<', K::Shl, K::ShlAssign);
        }
        break;
      case '>':
        t.kind = switch4(K::Gtr, K::Geq, '>', K::Shr, K::ShrAssign);
        break;
      case '=':
        t.kind = switch2(K::Assign, K::Eql);
        break;
      case '!':
        t.kind = switch2(K::Not, K::Neq);
        break;
      case '&':
        if (ch_ == '^') {
          next();
          t.kind = switch2(K::AndNot, K::AndNotAssign);
        } else {
          t.kind = switch3(K::And, K::AndAssign, '&', K::LAnd);
        }
        break;
      case '|':
        t.kind = switch3(K::Or, K::OrAssign, '|', K::LOr);
        break;
      case '~':
        t.kind = K::Tilde;
        break;
      default:
        // A misplaced BOM was reported when it was read.
        if (ch != static_cast<int32_t>(kByteOrderMark)) {
          error(t.pos.offset, "illegal character " + describeRune(static_cast<char32_t>(ch)));
        }
        insertSemi = insertSemi_;  // keep what the line feed would do
        t.kind = K::Illegal;
        t.lit = src_.substr(t.pos.offset, offset_ - t.pos.offset);
        break;
    }
  }
  insertSemi_ = insertSemi;
  t.end = offset_;
}

// An automatic semicolon at t.pos.
void Scanner::semicolon(Token& t) {
  t.kind = TokenKind::Semicolon;
  t.lit = "\n";
  t.end = t.pos.offset;
}

}  // namespace vask::goformat
