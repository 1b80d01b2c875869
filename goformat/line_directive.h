// The pieces of a line directive that Go's scanner reads the same way on
// every system: the numbers after its colons and the file name it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vask::goformat {

// The decimal number text is, wrapped to 64 bits as Go converts it, or
// nothing if text is not all digits or does not fit in 64 bits unsigned.
std::optional<int64_t> directiveNumber(std::string_view text);

}  // namespace vask::goformat
