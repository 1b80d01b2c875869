// Splitting a column list into definitions and keeping the column ones.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/text.h"
#include "base/utf8.h"
#include "cmd/parse/column_pattern.h"
#include "cmd/parse/invalid_bytes.h"
#include "cmd/parse/parse_internal.h"

namespace vask {
namespace {

// Definitions that start like this are keys, indexes and constraints. The
// test is a plain prefix test on the upper-cased piece.
constexpr std::string_view kSkipPrefixes[] = {
    "PRIMARY KEY", "UNIQUE KEY", "FOREIGN KEY", "KEY", "INDEX", "CONSTRAINT",
};
constexpr size_t kLongestSkipPrefix = [] {
  size_t longest = 0;
  for (std::string_view prefix : kSkipPrefixes) longest = std::max(longest, prefix.size());
  return longest;
}();

// U+FFFD, which every invalid byte of a column list becomes.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

char asciiUpper(unsigned char b) { return static_cast<char>(b >= 'a' && b <= 'z' ? b - ('a' - 'A') : b); }

// Keeps one trimmed piece when it is a column definition.
void keepColumn(std::string_view piece, std::vector<ColumnMatch>& kept) {
  if (hasSkipPrefix(piece)) return;
  if (const std::optional<ColumnMatch> match = matchColumn(piece)) kept.push_back(*match);
}

// The five bytes that steer the split; every other byte is skipped by one
// table lookup.
constexpr std::array<bool, 256> kSteersSplit = [] {
  std::array<bool, 256> steers{};
  for (unsigned char c : {'(', ')', '\'', '"', ','}) steers[c] = true;
  return steers;
}();

}  // namespace

// Whether the piece, upper-cased character by character with the simple
// mapping, begins with a skip prefix. Only as many characters are mapped as
// it takes to cover the longest prefix; mapping more could not change the
// answer. Non-ASCII characters matter too: U+0131 becomes I, U+017F S.
bool hasSkipPrefix(std::string_view piece) {
  // Most pieces are told apart by their first byte, since an ASCII byte is
  // its own upper-case character.
  if (piece.empty()) return false;
  const auto first = static_cast<unsigned char>(piece[0]);
  if (first < 0x80) {
    bool possible = false;
    for (std::string_view prefix : kSkipPrefixes) possible = possible || prefix[0] == asciiUpper(first);
    if (!possible) return false;
  }

  std::string upper;
  for (size_t i = 0; i < piece.size() && upper.size() < kLongestSkipPrefix;) {
    const auto b = static_cast<unsigned char>(piece[i]);
    if (b < 0x80) {
      upper += asciiUpper(b);
      ++i;
      continue;
    }
    const utf8::Decoded d = utf8::decode(piece, i);
    utf8::append(upper, text::simpleUpper(d.rune));
    i += d.size;
  }
  return std::ranges::any_of(kSkipPrefixes, [&upper](std::string_view prefix) {
    return std::string_view(upper).starts_with(prefix);
  });
}

// The walk goes byte by byte: once invalid bytes are replaced by U+FFFD the
// list is valid UTF-8, and then the five characters that steer the split,
// all ASCII, can never be part of a longer sequence. Each piece is thus a
// slice of the list and is handled as soon as its comma is reached.
std::vector<Column> parseColumns(std::string_view columnList) {
  std::string repaired;
  if (firstInvalidByte(columnList) != std::string_view::npos) {
    repaired = replaceInvalidBytes(columnList, kReplacementUtf8);
    columnList = repaired;
  }

  // The matches are views into the list; the records are built once their
  // number is known, so the vector is allocated once and at its final size.
  std::vector<ColumnMatch> kept;
  int64_t parenthesesCount = 0;  // not clamped: a stray ")" makes it negative
  bool inQuote = false;          // one flag for both quote characters
  size_t pieceBegin = 0;
  const size_t n = columnList.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = columnList[i];
    if (!kSteersSplit[static_cast<unsigned char>(c)]) continue;
    if (c == '(') {
      ++parenthesesCount;
    } else if (c == ')') {
      --parenthesesCount;
    } else if (c != ',') {
      inQuote = !inQuote;
    } else if (parenthesesCount == 0 && !inQuote) {
      keepColumn(trimWhiteSpace(columnList.substr(pieceBegin, i - pieceBegin)), kept);
      pieceBegin = i + 1;
    }
  }
  if (pieceBegin < n) keepColumn(trimWhiteSpace(columnList.substr(pieceBegin)), kept);

  std::vector<Column> columns;
  columns.reserve(kept.size());
  for (const ColumnMatch& m : kept)
    columns.push_back(Column{std::string(m.name), std::string(trimWhiteSpace(m.type))});
  return columns;
}

}  // namespace vask
