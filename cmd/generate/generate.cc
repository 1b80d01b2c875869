#include "cmd/generate/generate.h"

#include "base/fs.h"
#include "base/path.h"
#include "base/text.h"
#include "cmd/generate/column_file.h"
#include "cmd/generate/file_writer.h"
#include "cmd/generate/format_step.h"
#include "cmd/generate/header_line.h"
#include "cmd/generate/naming.h"
#include "cmd/generate/registry_file.h"
#include "cmd/parse/parse.h"
#include "cmd/version/build_settings.h"

namespace vask {
namespace {

constexpr mode_t kDirPerm = 0755;

// The per-table step: the table's directory, then its column constants file,
// both made by the writer. The table's columns are handed on and freed once
// its file's text is built.
Status writeTable(TableInfo& table, const std::string& tableIdentifier, const std::string& outDir, TitleCaser& caser,
                  FileWriter& writer) {
  std::string tableDir = path::join(outDir, text::toLower(tableIdentifier));
  Result<std::string> formatted = colFile(table.Table, std::move(table.Columns), tableDir, caser);
  if (!formatted) {
    // As when each file is written before the next is built: the files
    // before this one are written, and its directory is made.
    if (Status s = writer.finish(); !s) return s;
    (void)fs::makeDir(tableDir, kDirPerm);
    return fail(std::move(formatted.error()));
  }
  std::string file = path::join(tableDir, table.Table + ".go");
  return writer.write(std::move(tableDir), std::move(file), std::move(*formatted));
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
  FileWriter writer;
  for (TableInfo& table : *tables) {
    if (table.Table == "schema_migrations") continue;
    const std::string tableIdentifier = identifier(pluralToSingular(table.Table), caser);
    registry.addTable(tableIdentifier, table.Table, table.Columns.size());
    if (Status s = writeTable(table, tableIdentifier, outDir, caser, writer); !s) return s;
  }

  Result<std::string> formatted = formatGoCode(std::move(registry).finish());
  if (Status s = writer.finish(); !s) return s;
  if (!formatted) return fail(std::move(formatted.error()));
  if (Status s = writer.write("", path::join(outDir, "schema.go"), std::move(*formatted)); !s) return s;
  return writer.finish();
}

}  // namespace vask
