#include "cmd/parse/column_pattern.h"

#include <cassert>
#include <cstring>

#include <re2/re2.h>

#include "base/text.h"

namespace vask {
namespace {

constexpr std::string_view kColumnPattern = R"re(^`?(\w+)`?\s+(.+)$)re";

const RE2& columnRegex() {
  static const RE2 re = [] {
    RE2::Options options;
    options.set_log_errors(false);
    return RE2(re2::StringPiece(kColumnPattern.data(), kColumnPattern.size()), options);
  }();
  assert(re.ok());
  return re;
}

// The classes "\w" and "\s" of the pattern: ASCII only, and no vertical tab.
bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool isAsciiWhiteSpace(char c) { return isSpaceByte(c) || c == '\v'; }

std::string_view view(const re2::StringPiece& p) { return std::string_view(p.data(), p.size()); }

}  // namespace

// The scan decides the match and cuts the groups in one pass, exactly as
// RE2 would: each part of the pattern is followed by something it cannot
// take, so only the white-space run can give back characters. The optional
// backticks are there exactly when the piece has one; the name is the whole
// run of word characters; "\s+" first takes the whole white-space run, and
// gives back its last character only when nothing follows the run, for ".+"
// then needs one (never a line feed, which "." cannot take). ".+" must reach
// the end of the piece, so a line feed after the run fails every way.
std::optional<ColumnMatch> matchColumn(std::string_view piece) {
  size_t i = !piece.empty() && piece[0] == '`' ? 1 : 0;
  const size_t nameBegin = i;
  while (i < piece.size() && isWordByte(piece[i])) ++i;
  const size_t nameEnd = i;
  if (nameEnd == nameBegin) return std::nullopt;
  if (i < piece.size() && piece[i] == '`') ++i;
  const size_t spaceBegin = i;
  while (i < piece.size() && isSpaceByte(piece[i])) ++i;
  if (i == spaceBegin) return std::nullopt;
  if (i == piece.size()) {
    if (i - spaceBegin < 2 || piece[i - 1] == '\n') return std::nullopt;
    --i;
  } else if (piece.find('\n', i) != std::string_view::npos) {
    return std::nullopt;
  }
  return ColumnMatch{piece.substr(nameBegin, nameEnd - nameBegin), piece.substr(i)};
}

std::optional<ColumnMatch> matchColumnWithGroups(std::string_view piece) {
  re2::StringPiece groups[3];
  if (!columnRegex().Match(re2::StringPiece(piece.data(), piece.size()), 0, piece.size(), RE2::UNANCHORED, groups,
                           3)) {
    return std::nullopt;
  }
  return ColumnMatch{view(groups[1]), view(groups[2])};
}

// An ASCII byte is always a character of its own, so once both ends are
// ASCII and not white space, there is nothing left that a trim would take.
std::string_view trimWhiteSpace(std::string_view s) {
  while (!s.empty() && isAsciiWhiteSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isAsciiWhiteSpace(s.back())) s.remove_suffix(1);
  if (s.empty()) return s;
  const auto front = static_cast<unsigned char>(s.front());
  const auto back = static_cast<unsigned char>(s.back());
  if (front < 0x80 && back < 0x80) return s;
  return text::trimSpace(s);
}

}  // namespace vask
