/*
 * Builds an Invocation from just arguments and directory, leaving every other field at its
 * default.
 */
#include "tests/e2e/run_vask.h"

namespace vask::e2e {

const char* vaskBinary() { return VASK_BINARY; }

RunResult runVask(std::vector<std::string> args, std::string workDir) {
  Invocation inv;
  inv.args = std::move(args);
  inv.workDir = std::move(workDir);
  return runVask(inv);
}

}  // namespace vask::e2e
