// The generation run: schema file in, Go files out.
#pragma once

#include <string>

#include "base/error.h"

namespace vask {

// Reads and parses the schema at scheamPath, makes sure outDir exists, writes
// each table's column constants file into its table directory and, last, the
// registry file outDir/schema.go. The first failure ends the run and comes
// back unchanged; files written before it stay.
Status generate(const std::string& scheamPath, const std::string& outDir);

}  // namespace vask
