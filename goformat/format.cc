#include "goformat/format.h"

#include "goformat/arena.h"
#include "goformat/error_list.h"
#include "goformat/parser.h"
#include "goformat/printer.h"
#include "goformat/tabwriter.h"

namespace vask::goformat {

Result<std::string> format(std::string_view src) {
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
  TabWriter writer(out);
  writer.write(printer.output());
  writer.flush();
  return out;
}

}  // namespace vask::goformat
