// The schema reader: CREATE TABLE statements of an SQL schema dump to tables
// and their columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace vask {

// One kept column definition.
struct Column {
  std::string Name;  // the column name as written, without backticks
  std::string Type;  // the trimmed rest of the definition
};

// One parsed CREATE TABLE statement. The record owns all of its texts.
struct TableInfo {
  std::string Schema;  // qualifier before the dot, often empty
  std::string Table;   // table name as written, without backticks
  std::vector<Column> Columns;
  std::vector<std::string> PrimaryKey;  // never filled by the reader
};

// Parses a whole schema file's content into its tables, in schema order.
// The one error is "no CREATE TABLE statement found".
Result<std::vector<TableInfo>> parse(std::string_view scheam);

}  // namespace vask
