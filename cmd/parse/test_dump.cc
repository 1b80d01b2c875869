/*
 * Renders parsed tables as plain text that a test can compare as a string. The result overloads
 * turn a failed result into its message before touching the value, and otherwise pass each table
 * to dumpTable, which puts the dumpColumns text in parentheses behind the qualified name.
 */
#include "cmd/parse/test_dump.h"

namespace vask::testing {
namespace {

std::string qualifiedName(const TableInfo& table) {
  return table.Schema.empty() ? table.Table : table.Schema + "." + table.Table;
}

}  // namespace

std::string dumpColumns(const std::vector<Column>& columns) {
  std::string out;
  for (const Column& c : columns) {
    // Each column adds at least its colon, so out is empty only before the first one and no
    // separator leads or trails.
    if (!out.empty()) out += '|';
    out += c.Name + ":" + c.Type;
  }
  return out;
}

std::string dumpTable(const TableInfo& table) {
  std::string out = qualifiedName(table) + "(" + dumpColumns(table.Columns) + ")";
  // The reader never fills the primary key; show it should that change.
  for (const std::string& key : table.PrimaryKey) out += " pk:" + key;
  return out;
}

std::string dumpResult(const Result<std::vector<TableInfo>>& result) {
  if (!result) return "error: " + result.error().message();
  std::string out;
  for (const TableInfo& t : *result) {
    if (!out.empty()) out += '\n';
    out += dumpTable(t);
  }
  return out;
}

std::string dumpResult(const Result<TableInfo>& result) {
  if (!result) return "error: " + result.error().message();
  return dumpTable(*result);
}

std::string dumpTableLong(const TableInfo& table) {
  std::string out = qualifiedName(table) + "\n";
  for (const Column& c : table.Columns) out += "  " + c.Name + ": " + c.Type + "\n";
  return out;
}

}  // namespace vask::testing
