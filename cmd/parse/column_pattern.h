// Matching a piece of a column list against the column pattern, and the
// trimming of pieces and types.
#pragma once

#include <optional>
#include <string_view>

namespace vask {

// The two groups of a column pattern match, as views into the piece.
struct ColumnMatch {
  std::string_view name;
  std::string_view type;  // untrimmed
};

// Matches a piece that is valid UTF-8 (the splitting makes sure of that)
// against the column pattern ^`?(\w+)`?\s+(.+)$ by a scan, which is exact
// because the pattern can parse a piece in one way only. RE2 costs far more
// on the many short pieces of a dump, even only to say whether they match.
std::optional<ColumnMatch> matchColumn(std::string_view piece);

// The same result from RE2 itself, groups included; matchColumn must agree
// with it.
std::optional<ColumnMatch> matchColumnWithGroups(std::string_view piece);

// text::trimSpace, without walking the whole text when its two ends are
// plain ASCII, as they nearly always are.
std::string_view trimWhiteSpace(std::string_view s);

}  // namespace vask
