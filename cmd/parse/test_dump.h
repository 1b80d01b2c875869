// Compact text forms of the reader's results, so that a test case is one
// line: users(id:int|email:text NOT NULL), with "schema." in front when the
// table is qualified, one table per line, or "error: " and the message.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "cmd/parse/parse.h"

namespace vask::testing {

std::string dumpColumns(const std::vector<Column>& columns);
std::string dumpTable(const TableInfo& table);
std::string dumpResult(const Result<std::vector<TableInfo>>& result);
std::string dumpResult(const Result<TableInfo>& result);

// The long form used by golden files: the table on its own line, then one
// indented "name: type" line per column.
std::string dumpTableLong(const TableInfo& table);

}  // namespace vask::testing
