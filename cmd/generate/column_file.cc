#include "cmd/generate/column_file.h"

#include "base/fs.h"
#include "base/path.h"
#include "base/text.h"
#include "cmd/generate/format_step.h"
#include "cmd/generate/header_line.h"
#include "cmd/version/build_settings.h"

namespace vask {

std::string columnFileText(std::string_view header, std::string_view packageName, std::string_view importPath,
                           std::string_view tblName, const std::vector<Column>& cols, TitleCaser& caser) {
  std::string text;
  size_t estimate = header.size() + packageName.size() + importPath.size() + 96 + 2 * tblName.size();
  for (const Column& c : cols) estimate += 64 + 2 * c.Name.size() + c.Type.size() + tblName.size();
  text.reserve(estimate);

  text.append(header);
  text.append("package ").append(packageName).append("\n\n");
  text.append("import ");
  text::appendGoQuoted(text, importPath);
  text.append("\n\n");
  text.append("const (");
  text.append("\n // All fields in table ").append(tblName);
  text.append("\n All vask.Field = ");
  std::string value(tblName);
  text::appendGoQuoted(text, value.append(".*"));
  for (const Column& c : cols) {
    const std::string id = columnIdentifier(c.Name, caser);
    text.append("\n // ").append(id).append(" field has db type ");
    text::appendGoQuoted(text, c.Type);
    text.append("\n ").append(id).append(" vask.Field = ");
    value.assign(tblName).append(".").append(c.Name);
    text::appendGoQuoted(text, value);
  }
  text.append("\n)");
  return text;
}

Status writeColFile(const std::string& tblName, std::vector<Column> cols, const std::string& outDir,
                    TitleCaser& caser) {
  const std::string text = columnFileText(headerLineNow(), path::base(outDir), kImportPath, tblName, cols, caser);
  // The text holds everything the columns gave; the formatter's working
  // memory can take their place, which matters for a table of many columns.
  std::vector<Column>().swap(cols);
  Result<std::string> formatted = formatGoCode(text);
  if (!formatted) return fail(std::move(formatted.error()));
  return fs::writeFile(path::join(outDir, tblName + ".go"), *formatted);
}

}  // namespace vask
