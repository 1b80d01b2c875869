// Random edits of a Go text, at the levels where formatter bugs hide: bytes,
// tokens and lines.
#pragma once

#include <string>

#include "tests/go/hostile_names.h"

namespace vask::gotools {

// One to four edits of s: bit flips, truncation, inserted bytes or pieces of
// Go or hostile names, deleted bytes, and deleted, repeated or swapped lines.
std::string mutate(std::string s, HostileNames& names);

}  // namespace vask::gotools
