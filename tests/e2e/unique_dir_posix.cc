/*
 * Hands mkdtemp a local copy of the prefix, which it completes in place.
 */
#include <stdlib.h>

#include "tests/e2e/unique_dir.h"

namespace vask::e2e {

std::string createUniqueDir(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace vask::e2e
