// Starting a helper program with pipes to its standard streams.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vask::gotools {

struct Child {
  pid_t pid = -1;
  int in = -1;   // write end of its standard input, when piped
  int out = -1;  // read end of its standard output
  int err = -1;  // read end of its standard error, when captured
};

enum class ChildInput { DevNull, Pipe };
enum class ChildError { Capture, Inherit };

// Starts argv[0] (an absolute path) in workDir (empty: this process's) with
// exactly the environment env. Throws std::runtime_error when it cannot.
Child spawn(const std::vector<std::string>& argv, const std::string& workDir, const std::vector<std::string>& env,
            ChildInput input, ChildError error = ChildError::Capture);

// Reads the two pipes outFd and errFd into out and err until both end or
// the deadline passes, and closes them; false on the deadline. Throws
// std::runtime_error when poll fails.
bool drainOutput(int outFd, int errFd, std::string& out, std::string& err,
                 std::chrono::steady_clock::time_point deadline);

// Closes the descriptors still open and waits for the child; its exit
// status, or -1 when a signal ended it.
int waitFor(Child& child);

}  // namespace vask::gotools
