#include "goformat/line_directive.h"

#include "base/path.h"
#include "goformat/scanner.h"

namespace vask::goformat {

std::optional<int64_t> directiveNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return static_cast<int64_t>(n);  // Go's int(n): large values turn negative
}

// ---- Reading a directive ----------------------------------------------------

namespace {

// Line and column numbers above this are refused, as Go refuses them.
constexpr int64_t kMaxLineColumn = (int64_t{1} << 30) - 1;

}  // namespace

// As Go's scanner does: the text after the last colon must be a number, the
// line, and if the text before it ends in a colon and a number too, the
// numbers are the line and column. A text without a colon is no directive.
void Scanner::readLineDirective(std::string_view comment, int32_t start, Pos after) {
  if (comment[1] == '*') comment.remove_suffix(2);
  std::string_view text = comment.substr(7);  // after "//line " or "/*line "
  const int32_t base = start + 7;
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return;
  auto i = colon + 1;
  const std::optional<int64_t> last = directiveNumber(text.substr(i));
  if (!last) {
    error(base + static_cast<int32_t>(i), "invalid line number: " + std::string(text.substr(i)));
    return;
  }
  int64_t line = *last;
  int64_t column = 0;
  const size_t colon2 = text.substr(0, colon).rfind(':');
  std::optional<int64_t> first;
  if (colon2 != std::string_view::npos) first = directiveNumber(text.substr(colon2 + 1, colon - colon2 - 1));
  if (first) {
    line = *first;
    column = *last;
    if (column == 0 || column > kMaxLineColumn) {
      error(base + static_cast<int32_t>(i), "invalid column number: " + std::string(text.substr(i)));
      return;
    }
    text = text.substr(0, colon);
    i = colon2 + 1;
  }
  if (line == 0 || line > kMaxLineColumn) {
    error(base + static_cast<int32_t>(i), "invalid line number: " + std::string(text.substr(i)));
    return;
  }
  // With a column, an empty name keeps the current one; else it is the
  // name. go/format's file has no name, so a relative one stays relative.
  const std::string_view name = text.substr(0, i - 1);
  std::string filename;
  if (name.empty() && first) {
    filename = errors_.reported(positionOf(base)).filename;
  } else if (!name.empty()) {
    filename = path::clean(name);
  }
  errors_.addLineInfo(after, size(), std::move(filename), line, column);
}

}  // namespace vask::goformat
