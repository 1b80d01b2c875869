// The whole of the vask command, callable in process: what main does, up to
// the exit status, so that a test can run it under conditions that no
// argument or environment can set up.
#pragma once

#include <span>
#include <string_view>

namespace vask {

// Prepares the console, decides what argv (program name first) asks for,
// does it, writes what the command writes, and returns the exit status.
int runCommand(std::span<const std::string_view> argv);

}  // namespace vask
