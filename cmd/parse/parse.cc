// Collecting the statements of a schema dump line by line.
#include "cmd/parse/parse.h"

#include <string>

#include "cmd/parse/parse_internal.h"

namespace vask {
namespace {

// Only a line whose first bytes are exactly these opens a statement: no
// indentation, no other letter case, nothing in front (not even a BOM).
constexpr std::string_view kStartBytes = "CREATE TABLE";

}  // namespace

// Lines are glued without a separator, so a statement text never holds a line
// feed. A start line is never searched for ";": only a later line can close
// the statement, and the whole glued text is matched at that moment.
Result<std::vector<TableInfo>> parse(std::string_view scheam) {
  std::vector<TableInfo> tables;
  std::string statement;
  bool open = false;
  size_t lineBegin = 0;
  for (;;) {
    const size_t lineFeed = scheam.find('\n', lineBegin);
    const size_t lineEnd = lineFeed == std::string_view::npos ? scheam.size() : lineFeed;
    const std::string_view line = scheam.substr(lineBegin, lineEnd - lineBegin);
    if (line.starts_with(kStartBytes)) {
      open = true;
      statement.append(line);
    } else if (open) {
      statement.append(line);
      if (line.find(';') != std::string_view::npos) {
        open = false;
        Result<TableInfo> table = parseTableStmt(statement);
        if (!table) return fail(std::move(table.error()));
        tables.push_back(std::move(*table));
        statement.clear();
      }
    }
    if (lineFeed == std::string_view::npos) break;
    lineBegin = lineFeed + 1;
  }
  return tables;
}

}  // namespace vask
