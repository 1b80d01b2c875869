#include "cmd/generate/generate.h"

#include "base/fs.h"
#include "base/path.h"
#include "base/text.h"
#include "cmd/generate/column_file.h"
#include "cmd/generate/format_step.h"
#include "cmd/generate/header_line.h"
#include "cmd/generate/naming.h"
#include "cmd/generate/registry_file.h"
#include "cmd/parse/parse.h"
#include "cmd/version/build_settings.h"

namespace vask {
namespace {

constexpr mode_t kDirPerm = 0755;

// The per-table step: the table's directory, then its column constants file.
// A failed directory creation is not reported: a directory left by an earlier
// run is the usual case, and a missing one shows up as the write's failure.
// The table's columns are handed on and freed once its file's text is built.
Status writeTable(TableInfo& table, const std::string& tableIdentifier, const std::string& outDir,
                  TitleCaser& caser) {
  const std::string tableDir = path::join(outDir, text::toLower(tableIdentifier));
  (void)fs::makeDir(tableDir, kDirPerm);
  return writeColFile(table.Table, std::move(table.Columns), tableDir, caser);
}

}  // namespace

Status generate(const std::string& scheamPath, const std::string& outDir) {
  Result<std::string> content = fs::readFile(scheamPath);
  if (!content) return fail(std::move(content.error()));
  Result<std::vector<TableInfo>> tables = parse(*content);
  if (!tables) return fail(std::move(tables.error()));
  std::string().swap(*content);  // the tables own their texts; free the schema early

  if (fs::isMissing(outDir)) {
    if (Status s = fs::mkdirAll(outDir, kDirPerm); !s) return s;
  }

  RegistryText registry(headerLineNow(), path::base(outDir), kImportPath);
  TitleCaser caser;
  for (TableInfo& table : *tables) {
    if (table.Table == "schema_migrations") continue;
    const std::string tableIdentifier = identifier(pluralToSingular(table.Table), caser);
    registry.addTable(tableIdentifier, table.Table, table.Columns.size());
    if (Status s = writeTable(table, tableIdentifier, outDir, caser); !s) return s;
  }

  Result<std::string> formatted = formatGoCode(std::move(registry).finish());
  if (!formatted) return fail(std::move(formatted.error()));
  return fs::writeFile(path::join(outDir, "schema.go"), *formatted);
}

}  // namespace vask
