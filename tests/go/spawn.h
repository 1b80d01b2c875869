// Starting a helper program with pipes to its standard streams, one
// implementation per platform: spawn_posix.cc and spawn_windows.cc. On
// Windows the descriptors are those of the C runtime, over pipe handles in
// binary mode, so that read and write serve both.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vask::gotools {

struct Child {
  pid_t pid = -1;
  void* process = nullptr;  // Windows: the process's handle
  int in = -1;              // write end of its standard input, when piped
  int out = -1;             // read end of its standard output
  int err = -1;             // read end of its standard error, when captured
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
// status, or -1 when a signal ended it (on Windows: when it crashed).
int waitFor(Child& child);

// Ends the child at once (SIGKILL; TerminateProcess on Windows).
void killChild(const Child& child);

// Makes a write to a pipe whose reader is gone fail with an error instead of
// ending this process (SIGPIPE); Windows has no such signal.
void ignoreBrokenPipes();

}  // namespace vask::gotools
