// Locating and replacing the bytes of a text that are not valid UTF-8. The
// schema is read as bytes; these helpers let the matching and the splitting
// treat each offending byte as one character of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vask {

// Offset of the first byte that is not part of a valid UTF-8 sequence, or
// std::string_view::npos when the whole text is valid.
size_t firstInvalidByte(std::string_view s);

// s with every invalid byte replaced by `with`; valid characters are copied
// unchanged. A byte is invalid exactly when utf8::decode says so.
std::string replaceInvalidBytes(std::string_view s, std::string_view with);

}  // namespace vask
