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

// A literal as an error message shows it. A raw string can span lines (its
// carriage returns are gone by now), and a message must stay on one line,
// since the command prints it as one "Error: " line; so each line feed is
// written as \n.
std::string literalOnOneLine(std::string_view lit);

}  // namespace vask::goformat
