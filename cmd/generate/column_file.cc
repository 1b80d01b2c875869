#include "cmd/generate/column_file.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "base/fs.h"
#include "base/path.h"
#include "base/text.h"
#include "cmd/generate/format_step.h"
#include "cmd/generate/header_line.h"
#include "cmd/version/build_settings.h"

namespace vask {
namespace {

// From this size of text on, a table is big enough for the memory that the
// heap holds free to matter next to its text and formatted text.
constexpr size_t kLargeText = size_t{1} << 20;

// Gives the pages of freed heap memory back to the system. glibc keeps them
// when they lie below memory still in use, as the reader's working memory and
// a table's columns do; next to the two texts of a large table they would
// add a third of their size to the peak. malloc_trim is glibc's own; other C
// libraries have no such call, and there the heap keeps the pages, which
// costs peak memory only.
void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

size_t textEstimate(std::string_view header, std::string_view packageName, std::string_view importPath,
                    std::string_view tblName, const std::vector<Column>& cols) {
  size_t estimate = header.size() + packageName.size() + importPath.size() + 96 + 2 * tblName.size();
  for (const Column& c : cols) estimate += 64 + 2 * c.Name.size() + c.Type.size() + tblName.size();
  return estimate;
}

}  // namespace

std::string columnFileText(std::string_view header, std::string_view packageName, std::string_view importPath,
                           std::string_view tblName, const std::vector<Column>& cols, TitleCaser& caser) {
  std::string text;
  text.reserve(textEstimate(header, packageName, importPath, tblName, cols));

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
  const std::string header = headerLineNow();
  const std::string packageName = path::base(outDir);
  const bool large = textEstimate(header, packageName, kImportPath, tblName, cols) >= kLargeText;
  if (large) returnFreedMemory();
  std::string text = columnFileText(header, packageName, kImportPath, tblName, cols, caser);
  // The text holds everything the columns gave; the formatted text can take
  // their place, which matters for a table of many columns.
  std::vector<Column>().swap(cols);
  if (large) returnFreedMemory();
  Result<std::string> formatted = formatGoCode(text);
  std::string().swap(text);  // only the formatted text is written
  if (!formatted) return fail(std::move(formatted.error()));
  return fs::writeFile(path::join(outDir, tblName + ".go"), *formatted);
}

}  // namespace vask
