// A formatter for Go source text that gives gofmt's canonical layout, so that
// vask needs no Go toolchain.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::goformat {

// Returns src, a whole Go source file, in gofmt's canonical layout, or an
// error whose message reads "LINE:COLUMN: message" (both 1-based, the column
// counted in bytes) for text that is not valid Go or that uses a construct the
// formatter does not support.
Result<std::string> format(std::string_view src);

}  // namespace vask::goformat
