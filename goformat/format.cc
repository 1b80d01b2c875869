#include "goformat/format.h"

#include "goformat/arena.h"
#include "goformat/error_list.h"
#include "goformat/line_structure.h"
#include "goformat/parser.h"
#include "goformat/printer.h"
#include "goformat/tabwriter.h"

namespace vask::goformat {
namespace {

Result<std::string> formatOnce(std::string_view src) {
  // Offsets are 32-bit; a larger text is no source file anyway.
  if (src.size() >= (size_t{1} << 30)) return fail("1:1: source text too large");

  Arena arena;
  ErrorList errors;
  Parser parser(src, arena, errors);
  const File* file = parser.parseFile();
  if (!errors.empty()) return fail(errors.first());

  Printer printer(parser.scanner(), static_cast<int32_t>(src.size()), file->comments);
  printer.printFile(*file);
  if (printer.error()) return fail(*printer.error());

  std::string out;
  out.reserve(printer.output().size());
  alignColumns(printer.output(), out);
  return out;
}

}  // namespace

Result<std::string> format(std::string_view src) {
  Result<std::string> out = formatOnce(src);
  if (!out) return out;
  // Where lines were joined, split or rewritten, the result must format to
  // itself too; gofmt's is not always stable, and such layouts are refused.
  if (const std::optional<Pos> changed = firstChangedLine(src, *out)) {
    const Result<std::string> again = formatOnce(*out);
    if (!again || *again != *out) {
      return fail(std::to_string(changed->line) + ":" + std::to_string(changed->column) +
                  ": layouts that gofmt would format differently a second time are not supported");
    }
  }
  return out;
}

}  // namespace vask::goformat
