// Placing comments between the tokens: a comment is printed just before the
// first token that stands after it in the source, with the white space
// around it adjusted so that it keeps its line and its indentation.
#include <algorithm>
#include <string>

#include "base/text.h"
#include "base/utf8.h"
#include "goformat/doc_comment.h"
#include "goformat/printer.h"

namespace vask::goformat {
namespace {

// Trailing white space, in the Unicode sense, is dropped from comments.
std::string_view trimRight(std::string_view s) {
  while (!s.empty()) {
    size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    if (!text::isUnicodeSpace(utf8::decode(s, start).rune)) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

}  // namespace

Printer::FlushResult Printer::flush(Position next, TokenKind tok) {
  if (commentBefore(next)) return intersperseComments(next, tok);
  writeWhitespace(wsbuf_.size());
  return {};
}

// Whether the current comment group stands before next in the source and can
// be printed now without breaking a line where that would end a statement.
bool Printer::commentBefore(Position next) const {
  return comments_->frontOffset() < next.offset && (!impliedSemi_ || !comments_->frontHasNewline());
}

Printer::FlushResult Printer::intersperseComments(Position next, TokenKind tok) {
  const Comment* last = nullptr;
  while (commentBefore(next)) {
    const std::span<const Comment> group = comments_->group(0);
    // A group that starts in column 1 and ends on the line just above the
    // next token is a doc comment, which gofmt may rewrite.
    if (lastTok_ != TokenKind::Import && group[0].pos.column == 1) {
      const Pos after = comments_->lineAfter(0);
      if (after.valid() && toPosition(after) == next) checkDocComment(group);
    }
    for (const Comment& c : group) {
      writeCommentPrefix(toPosition(c.pos), next, last, tok);
      writeComment(c);
      last = &c;
    }
    // The group's storage stays until the parser adds comments: last holds.
    comments_->dropFront();
  }
  if (last == nullptr) return {};

  // After a /*-comment on the line of the next token, a blank separates
  // them, or a line break where line breaks are pending anyway, unless the
  // token is a comma or closes an empty pair of brackets.
  bool needsLinebreak = false;
  if ((mode_ & kNoExtraBlank) == 0 && last->text[1] == '*' && last->pos.line == next.line &&
      tok != TokenKind::Comma && (tok != TokenKind::RParen || prevOpen_ == TokenKind::LParen) &&
      (tok != TokenKind::RBrack || prevOpen_ == TokenKind::LBrack)) {
    if (containsLinebreak() && (mode_ & kNoExtraLinebreak) == 0 && level_ == 0) {
      needsLinebreak = true;
    } else {
      writeByte(' ', 1);
    }
  }
  // A line break always follows a //-comment, and comes before the end and
  // before a closing '}' unless that is switched off.
  if (last->text[1] == '/' || tok == TokenKind::Eof ||
      (tok == TokenKind::RBrace && (mode_ & kNoExtraLinebreak) == 0)) {
    needsLinebreak = true;
  }
  return writeCommentSuffix(needsLinebreak);
}

void Printer::writeCommentPrefix(Position pos, Position next, const Comment* prev, TokenKind tok) {
  if (!wroteAny()) return;  // the first item of the file: no white space before it

  if (pos.line == last_.line && (prev == nullptr || prev->text[1] != '/')) {
    // On the line of the previous item: at least one separator. Blanks
    // before the comment go; tabs stay, since they align columns.
    bool hasSeparator = false;
    if (prev == nullptr) {
      size_t j = 0;
      for (size_t i = 0; i < wsbuf_.size(); ++i) {
        const Ws ws = wsbuf_[i];
        if (ws == Ws::Blank) {
          wsbuf_[i] = Ws::Ignore;
          continue;
        }
        if (ws == Ws::Vtab) {
          hasSeparator = true;
          continue;
        }
        if (ws == Ws::Indent) continue;
        j = i;
        break;
      }
      writeWhitespace(j);
    }
    if (!hasSeparator) {
      // Before a token on the same line (after a /*-comment): a blank.
      writeByte(pos.line == next.line ? ' ' : '\t', 1);
    }
    return;
  }

  // On a line of its own: at least one line break before it, and the
  // pending indentation changes that belong to the code before it.
  bool droppedLinebreak = false;
  size_t j = 0;
  for (size_t i = 0; i < wsbuf_.size(); ++i) {
    const Ws ws = wsbuf_[i];
    if (ws == Ws::Blank || ws == Ws::Vtab) {
      wsbuf_[i] = Ws::Ignore;
      continue;
    }
    if (ws == Ws::Indent) continue;
    if (ws == Ws::Unindent) {
      // All but the last unindent belong to the code before; the last one
      // too if the comment is aligned with the next token, unless that is a
      // closing brace.
      if (i + 1 < wsbuf_.size() && wsbuf_[i + 1] == Ws::Unindent) continue;
      if (tok != TokenKind::RBrace && pos.column == next.column) continue;
    }
    if (ws == Ws::Newline || ws == Ws::Formfeed) {
      wsbuf_[i] = Ws::Ignore;
      droppedLinebreak = prev == nullptr;
    }
    j = i;
    break;
  }
  writeWhitespace(j);

  int64_t n = 0;
  if (pos.valid() && last_.valid()) n = std::max<int64_t>(pos.line - last_.line, 0);
  // At the top level a dropped line break comes back, so that an empty line
  // before a comment stays.
  if (indent_ == 0 && droppedLinebreak) ++n;
  if (n == 0 && prev != nullptr && prev->text[1] == '/') n = 1;
  if (n > 0) writeByte('\f', std::min<int64_t>(n, 2));
}

void Printer::writeComment(const Comment& c) {
  const int indent = indent_;
  const std::string_view text = trimRight(c.text);
  // A line directive must stay in column 1. Once its trailing white space
  // is gone, "//line " followed by nothing else is no longer one, and the
  // next gofmt would indent it.
  if (c.text.starts_with("//line ") && c.pos.column == 1) {
    indent_ = 0;
    if (!text.starts_with("//line ")) {
      fail(c.pos, "layouts that gofmt would format differently a second time are not supported");
    }
  }
  writeString(toPosition(c.pos), text, true);
  indent_ = indent;
}

Printer::FlushResult Printer::writeCommentSuffix(bool needsLinebreak) {
  FlushResult result;
  for (Ws& ws : wsbuf_) {
    switch (ws) {
      case Ws::Blank:
      case Ws::Vtab:
        ws = Ws::Ignore;  // no trailing white space
        break;
      case Ws::Newline:
      case Ws::Formfeed:
        // Keep exactly one line break if one is needed.
        if (needsLinebreak) {
          needsLinebreak = false;
          result.wroteNewline = true;
        } else {
          if (ws == Ws::Formfeed) result.droppedFormfeed = true;
          ws = Ws::Ignore;
        }
        break;
      default:
        break;
    }
  }
  writeWhitespace(wsbuf_.size());
  if (needsLinebreak) {
    writeByte('\n', 1);
    result.wroteNewline = true;
  }
  return result;
}

bool Printer::containsLinebreak() const {
  return std::ranges::any_of(wsbuf_, [](Ws ws) { return ws == Ws::Newline || ws == Ws::Formfeed; });
}

void Printer::checkDocComment(std::span<const Comment> group) {
  if (!isCanonicalDocComment(group)) {
    fail(group[0].pos, "doc comments that gofmt would reformat are not supported");
  }
}

// The size of the comments that stand before next, as commentBefore tells
// them one after the other.
int Printer::commentSizeBefore(Position next) const {
  int size = 0;
  for (size_t i = 0; i < comments_->size(); ++i) {
    const std::span<const Comment> group = comments_->group(i);
    if (group[0].pos.offset >= next.offset || (impliedSemi_ && comments_->hasNewline(i))) break;
    for (const Comment& c : group) size += static_cast<int>(c.text.size());
  }
  return size;
}

}  // namespace vask::goformat
