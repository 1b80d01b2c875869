// Random edits of a Go text, at the levels where formatter bugs hide: bytes,
// tokens and lines.
#pragma once

#include <string>

#include "tests/go/hostile_names.h"

namespace vask::gotools {

// One to four edits of s: bit flips, truncation, inserted bytes or pieces of
// Go or hostile names, deleted bytes, deleted, repeated or swapped lines, and
// lines of donor put in.
std::string mutate(std::string s, HostileNames& names, const std::string& donor);

}  // namespace vask::gotools
