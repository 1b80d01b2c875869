#include "goformat/doc_comment.h"

#include <algorithm>
#include <string_view>

#include "base/text.h"

namespace vask::goformat {
namespace {

// "//word:word" and the old line, extern and export directives: gofmt moves
// these to the end of the comment.
bool isDirective(std::string_view c) {
  if (c.starts_with("line ") || c.starts_with("extern ") || c.starts_with("export ")) return true;
  const size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) return false;
  for (size_t i = 0; i <= colon + 1; ++i) {
    if (i == colon) continue;
    const char b = c[i];
    if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))) return false;
  }
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Text that the doc-comment syntax could take for something other than a
// plain paragraph line: a list item, a heading, a link definition.
bool hasMarkup(std::string_view text) {
  const char c = text[0];
  if (c == '#' || c == '[') return true;
  auto markerEnds = [&](size_t i) { return i >= text.size() || text[i] == ' ' || text[i] == '\t'; };
  if ((c == '-' || c == '*' || c == '+') && markerEnds(1)) return true;
  if (text.starts_with("\u2022") && markerEnds(3)) return true;
  size_t i = 0;
  while (i < text.size() && isDigit(text[i])) ++i;
  return i > 0 && i < text.size() && (text[i] == '.' || text[i] == ')') && markerEnds(i + 1);
}

}  // namespace

bool isCanonicalDocComment(std::span<const Comment> list) {
  // A lone /*-comment on one line and groups that mix the two kinds of
  // comment are left as they are.
  if (list.size() == 1 && list[0].text.starts_with("/*")) return true;
  for (const Comment& c : list) {
    if (!c.text.starts_with("//")) return true;
  }

  // gofmt leaves a comment of directives alone. Mixed with text, they end
  // it, after a "//" line: text that stands so is printed back if the text
  // before that line is.
  auto directive = [](const Comment& c) { return isDirective(c.text.substr(2)); };
  const auto firstDirective = std::find_if(list.begin(), list.end(), directive);
  if (firstDirective == list.begin() && std::all_of(list.begin(), list.end(), directive)) return true;
  // A rewritten comment is printed on consecutive lines. Directives can
  // group comments with empty lines between them, which would go.
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].pos.line != list[i - 1].pos.line + 1) return false;
  }
  if (firstDirective != list.end()) {
    if (!std::all_of(firstDirective, list.end(), directive)) return false;
    if (firstDirective[-1].text != "//") return false;
    const auto textLines = static_cast<size_t>(firstDirective - list.begin()) - 1;
    return textLines == 0 || isCanonicalDocComment(list.first(textLines));
  }

  // Line comments: plain paragraphs of "// text" lines, separated by single
  // "//" lines, are printed back as they are. A one-line paragraph between
  // two separators could be a heading, so it is not taken as plain.
  bool previousBlank = false;
  bool paragraphAfterBlank = false;  // the current paragraph follows a separator
  int paragraphLines = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string_view body = list[i].text.substr(2);
    if (isDirective(body)) return false;
    if (text::trimSpace(body).empty()) {
      if (i == 0 || i + 1 == list.size() || previousBlank) return false;
      if (paragraphAfterBlank && paragraphLines == 1) return false;
      previousBlank = true;
      continue;
    }
    if (body[0] != ' ' || body.size() < 2 || body[1] == ' ' || body[1] == '\t') return false;
    if (hasMarkup(body.substr(1))) return false;
    // The doc-comment syntax turns `` and '' into typographic quotes.
    if (body.find("``") != std::string_view::npos || body.find("''") != std::string_view::npos) return false;
    if (previousBlank || i == 0) {
      paragraphAfterBlank = previousBlank;
      paragraphLines = 0;
    }
    ++paragraphLines;
    previousBlank = false;
  }
  return true;
}

}  // namespace vask::goformat
