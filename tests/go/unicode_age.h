// Go 1.19 knows Unicode 13.0; vask's formatter follows its own Unicode 15.0
// tables, so for a character assigned since then the two disagree by design
// (a letter or printable here, an illegal character there).
#pragma once

#include <string_view>

namespace vask::gotools {

// Whether text holds a character that Unicode assigned after version 13.0.
bool hasCharacterNewerThanGo(std::string_view text);

}  // namespace vask::gotools
