/*
 * Copies the argc entries of argv into owned strings, bytes unchanged.
 */
#include "cmd/main/arguments.h"

namespace vask {

std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace vask
