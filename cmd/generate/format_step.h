// Every generated text passes through the Go formatter before it is written.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask {

// The text in gofmt's canonical layout, or an error whose message is
// "formatting code: " followed by the formatter's, which stays reachable as
// the cause.
Result<std::string> formatGoCode(std::string_view str);

}  // namespace vask
