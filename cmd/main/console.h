// Console output for main. Writes go straight to the system's standard
// output and error, as Go's os.Stdout and os.Stderr write, and their failures
// are ignored: a full disk, a closed stream or a pipe whose reader has gone
// must not change the exit status or kill the process. console_posix.cc
// writes to descriptors 1 and 2; console_windows.cc writes the bytes as they
// are to files and pipes, and as UTF-16 to a console, never through the C
// runtime's text mode.
#pragma once

#include <string_view>

namespace vask::console {

// Call first thing in main. On POSIX systems, ignores SIGPIPE, so that a
// write into a pipe without a reader fails instead of killing the process,
// and opens /dev/null on any of descriptors 0 to 2 that is closed, so that no
// file opened later can take their place and receive console text. Windows
// needs neither: a handle is never reused for a standard stream.
void prepare();

void writeOut(std::string_view text);
void writeErr(std::string_view text);

}  // namespace vask::console
