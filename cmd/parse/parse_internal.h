// The two inner stages of the schema reader, apart from the public header so
// that tests can call them directly.
#pragma once

#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmd/parse/parse.h"

namespace vask {

// The reader's one error message.
inline constexpr std::string_view kNoTableMessage = "no CREATE TABLE statement found";

// Matches one collected statement text against the table pattern and builds
// its record, or fails with kNoTableMessage.
Result<TableInfo> parseTableStmt(std::string_view sqlStatement);

// Splits a column list at its top-level commas and keeps the pieces that are
// column definitions. Cannot fail.
std::vector<Column> parseColumns(std::string_view columnList);

// Whether a trimmed piece of a column list is a key, index or constraint
// definition: its upper-cased form begins with PRIMARY KEY, UNIQUE KEY,
// FOREIGN KEY, KEY, INDEX or CONSTRAINT.
bool hasSkipPrefix(std::string_view piece);

}  // namespace vask
