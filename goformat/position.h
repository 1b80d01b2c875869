// Source positions. Lines and columns count from 1, columns in bytes; a
// position with line 0 is "no position".
#pragma once

#include <cstdint>

namespace vask::goformat {

struct Pos {
  int32_t offset = 0;
  int32_t line = 0;
  int32_t column = 0;

  constexpr bool valid() const { return line > 0; }
  friend constexpr bool operator==(const Pos&, const Pos&) = default;
};

}  // namespace vask::goformat
