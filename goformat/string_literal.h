// The value of a Go string literal, for the checks and rewrites of import
// paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vask::goformat {

// The bytes a double-quoted or raw string literal stands for, or nothing if
// lit is not a well-formed literal.
std::optional<std::string> unquote(std::string_view lit);

// True when lit is a well-formed literal whose value is a non-empty import
// path of allowed characters only.
bool isValidImportPath(std::string_view lit);

}  // namespace vask::goformat
