// The records of the schema reader, checked against what they promise.
#include <algorithm>
#include <optional>
#include <vector>

#include "base/unicode_tables.h"
#include "cmd/parse/column_pattern.h"
#include "cmd/parse/invalid_bytes.h"
#include "cmd/parse/parse.h"
#include "cmd/parse/table_pattern.h"
#include "fuzz/checks/checks.h"
#include "fuzz/checks/code_points.h"

namespace vask::fuzz {
namespace {

bool isAsciiWord(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Names are runs of "\w". The table pattern ignores case, and then "\w" also
// takes U+017F (long s) and U+212A (Kelvin sign), which fold into s and k;
// the column pattern does not, so column names are ASCII.
bool isName(std::string_view s, bool caseless) {
  std::vector<char32_t> chars;
  if (!decodeStrict(s, chars)) return false;
  return std::ranges::all_of(chars, [caseless](char32_t c) {
    return isAsciiWord(c) || (caseless && (c == 0x17F || c == 0x212A));
  });
}

// A type text is valid UTF-8 (an invalid byte becomes U+FFFD), holds no line
// feed, and starts and ends with a character outside Unicode White_Space.
std::string typeFault(std::string_view type) {
  if (type.empty()) return "is empty";
  if (type.find('\n') != std::string_view::npos) return "holds a line feed";
  std::vector<char32_t> chars;
  if (!decodeStrict(type, chars)) return "is not valid UTF-8";
  if (unicode::isWhiteSpace(chars.front())) return "begins with white space";
  if (unicode::isWhiteSpace(chars.back())) return "ends with white space";
  return "";
}

// Two groups agree when they cut the same bytes out of the same text: same
// place, same length (an empty group may stand anywhere).
bool sameCut(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || a.data() == b.data());
}

bool sameMatch(const std::optional<TableMatch>& a, const std::optional<TableMatch>& b) {
  if (!a || !b) return !a && !b;
  return sameCut(a->schema, b->schema) && sameCut(a->table, b->table) && sameCut(a->columns, b->columns);
}

bool sameMatch(const std::optional<ColumnMatch>& a, const std::optional<ColumnMatch>& b) {
  if (!a || !b) return !a && !b;
  return sameCut(a->name, b->name) && sameCut(a->type, b->type);
}

// The reader matches both patterns by hand-written scans for speed; each must
// give exactly what RE2 gives for the pattern itself. The input serves as
// one statement text, and each of its lines, made valid UTF-8 as the column
// splitting makes pieces, as a piece, trimmed and untrimmed.
std::string matcherDisagreement(std::string_view schema) {
  if (!sameMatch(matchTable(schema), matchTableWithWholePattern(schema))) return "table scan and RE2 disagree";
  const std::string valid = replaceInvalidBytes(schema, "\xEF\xBF\xBD");
  const std::string_view text = valid;
  for (size_t begin = 0; begin <= text.size();) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    const std::string_view line = text.substr(begin, end - begin);
    for (const std::string_view piece : {line, trimWhiteSpace(line)}) {
      if (!sameMatch(matchColumn(piece), matchColumnWithGroups(piece))) {
        return "column scan and RE2 disagree on " + describe(piece);
      }
    }
    begin = end + 1;
  }
  return "";
}

}  // namespace

std::string readerViolation(std::string_view schema) {
  if (std::string d = matcherDisagreement(schema); !d.empty()) return d;
  const Result<std::vector<TableInfo>> tables = parse(schema);
  if (!tables) {
    if (tables.error().message() != "no CREATE TABLE statement found" || tables.error().cause() != nullptr) {
      return "unexpected error " + describe(tables.error().message());
    }
    return "";
  }
  for (const TableInfo& table : *tables) {
    const std::string where = "table " + describe(table.Table);
    if (table.Table.empty()) return "empty table name";
    if (!isName(table.Table, true)) return where + ": name is not made of word characters";
    if (!table.Schema.empty() && !isName(table.Schema, true)) {
      return where + ": qualifier " + describe(table.Schema) + " is not made of word characters";
    }
    if (!table.PrimaryKey.empty()) return where + ": primary key filled";
    for (const Column& column : table.Columns) {
      if (column.Name.empty()) return where + ": empty column name";
      if (!isName(column.Name, false)) {
        return where + ": column name " + describe(column.Name) + " is not made of ASCII word characters";
      }
      if (const std::string fault = typeFault(column.Type); !fault.empty()) {
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, as it returns
        return where + ", column " + column.Name + ": type " + describe(column.Type) + " " + fault;
      }
    }
  }
  return "";
}

}  // namespace vask::fuzz
