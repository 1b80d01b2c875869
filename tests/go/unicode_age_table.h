// The code points that Unicode assigned after version 13.0 (Go 1.19's), up
// to the version of vask's own tables; generated with those tables
// (tests/go/unicode_age_table.cc, written by scripts/generate-unicode-tables).
#pragma once

#include <cstddef>

namespace vask::gotools {

struct CodePointRange {
  char32_t first, last;
};

// Sorted, disjoint and not touching.
extern const CodePointRange kNewerThanGo[];
extern const size_t kNewerThanGoCount;

}  // namespace vask::gotools
