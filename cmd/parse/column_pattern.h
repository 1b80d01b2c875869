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

// Matches a piece that is valid UTF-8 (the splitting makes sure of that).
// RE2 decides whether the piece matches; the groups are then cut out by a
// scan, which is exact because the pattern can parse a piece in one way only.
std::optional<ColumnMatch> matchColumn(std::string_view piece);

// The same result with RE2 extracting the groups itself, which makes it walk
// the whole piece with its slowest engine; matchColumn must agree with it.
std::optional<ColumnMatch> matchColumnWithGroups(std::string_view piece);

// text::trimSpace, without walking the whole text when its two ends are
// plain ASCII, as they nearly always are.
std::string_view trimWhiteSpace(std::string_view s);

}  // namespace vask
