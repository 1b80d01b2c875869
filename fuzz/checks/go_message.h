// The forms that go/format's error messages take, written apart from
// goformat, so that the formatter's messages are checked against Go's rules
// when no go/format is at hand to compare with.
#pragma once

#include <string_view>

namespace vask::fuzz {

// Whether message reads "POSITION: text" with a position as Go writes one
// (token.Position): LINE:COLUMN, or LINE alone where a line directive gave no
// column, either after the "FILE:" that a line directive gave; both numbers
// from 1. It must also stay on one line, as vask writes it on the one
// "Error: " line of the command.
bool isGoPositionedMessage(std::string_view message);

}  // namespace vask::fuzz
