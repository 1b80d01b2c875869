// An interpreted Go string literal read as the Go lexer reads it, written
// apart from goformat's scanner so that the quoting routine is checked
// against the language and not against another part of vask.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vask::fuzz {

struct DecodedLiteral {
  std::string value;  // the bytes the literal stands for
  std::string error;  // empty when the literal is valid
};

// Decodes `literal`, which must be the whole literal, quotes included.
DecodedLiteral decodeGoStringLiteral(std::string_view literal);

}  // namespace vask::fuzz
