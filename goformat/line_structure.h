// Whether formatting kept the line structure of a text: the same tokens on
// the same lines, up to white space, indentation and empty lines.
//
// gofmt's layout decisions depend on where the source breaks its lines. When
// formatting joins or splits lines, or rewrites a token, its result can lead
// gofmt to other decisions when it is formatted again, in rare cases. The
// formatter then formats its result once more to make sure it is stable;
// when the line structure is kept, that is not needed.
#pragma once

#include <optional>
#include <string_view>

#include "goformat/position.h"

namespace vask::goformat {

// The position in src of the first line whose content differs from the
// corresponding line of out, or nothing if all lines correspond. Lines are
// compared without leading, trailing and repeated blanks, tabs and carriage
// returns; lines holding nothing else are skipped. A comment, and the line
// below a comment that starts in column 1, must start in column 1 in both
// or in neither.
std::optional<Pos> firstChangedLine(std::string_view src, std::string_view out);

}  // namespace vask::goformat
