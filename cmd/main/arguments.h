// The program's arguments as Go's os.Args has them: on POSIX systems the
// argv that main receives (arguments_posix.cc); on Windows the process's
// command line, split by Go's rules and turned into UTF-8 as Go turns it, the
// program name being the command line's first word as typed, full path or
// not (arguments_windows.cc).
#pragma once

#include <string>
#include <vector>

namespace vask {

std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace vask
