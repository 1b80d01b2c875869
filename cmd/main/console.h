// Console output for main. Writes go straight to the descriptors and their
// failures are ignored: a full disk, a closed stream or a pipe whose reader
// has gone must not change the exit status or kill the process.
#pragma once

#include <string_view>

namespace vask::console {

// Call first thing in main. Ignores SIGPIPE, so that a write into a pipe
// without a reader fails instead of killing the process, and opens
// /dev/null on any of descriptors 0 to 2 that is closed, so that no file
// opened later can take their place and receive console text.
void prepare();

void writeOut(std::string_view text);
void writeErr(std::string_view text);

}  // namespace vask::console
