// A formatter for Go source text that gives gofmt's canonical layout, so that
// vask needs no Go toolchain.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::goformat {

// Returns src, a whole Go source file, in gofmt's canonical layout, or an
// error whose message reads "LINE:COLUMN: message" (both 1-based, the column
// counted in bytes). Text that is not valid Go is an error with gofmt's
// message for the file: its first error and, when there are N more,
// " (and N more errors)" (nested deeper than the formatter allows, its own
// message instead). Valid Go outside the part of the language this
// formatter handles (see parser.h) is an error too, with a message that
// names the construct, and so is text whose gofmt layout would not be stable
// under a second gofmt: whatever this function returns, it returns unchanged
// when given again.
Result<std::string> format(std::string_view src);

}  // namespace vask::goformat
