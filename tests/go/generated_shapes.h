// Texts in the two shapes the generator hands to the formatter, built by the
// generator's own builders so that they cannot drift from what it writes,
// with random hostile names where a schema or the output directory puts one.
#pragma once

#include <string>

#include "tests/go/hostile_names.h"

namespace vask::gotools {

// A registry text: package name, descriptors' identifiers and table names.
std::string randomRegistryText(HostileNames& names);

// A column constants text: package name, table name, and the column names
// the identifiers are made from.
std::string randomColumnFileText(HostileNames& names);

}  // namespace vask::gotools
