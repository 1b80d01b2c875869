// Matching a statement text against the table pattern.
#pragma once

#include <optional>
#include <string_view>

namespace vask {

// The three groups of a table pattern match, as views into the statement
// text that was matched. A group that took no part is empty.
struct TableMatch {
  std::string_view schema;
  std::string_view table;
  std::string_view columns;
};

// The earliest match of the table pattern in the statement. An invalid UTF-8
// byte counts as one character that is neither a word nor white space.
std::optional<TableMatch> matchTable(std::string_view statement);

// The same result computed by running the whole pattern with all of its
// groups at once. It is slower on long statements, since RE2 extracts groups
// with its NFA over the whole match; matchTable must agree with it exactly.
std::optional<TableMatch> matchTableWithWholePattern(std::string_view statement);

}  // namespace vask
