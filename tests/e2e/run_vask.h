// Runs the real vask binary as a child process, the way a shell or
// go generate would, and captures what it writes and how it ends. One
// implementation per platform: run_vask_posix.cc (fork and exec) and
// run_vask_windows.cc (CreateProcessW); what they share, run_vask_common.cc.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vask::e2e {

// Where a standard stream of the child goes.
enum class Stream {
  Capture,     // a pipe read into RunResult
  Closed,      // the descriptor is closed when vask starts
  DevFull,     // /dev/full: every write fails with ENOSPC
  BrokenPipe,  // a pipe whose read end is already closed: writes fail with EPIPE
};

struct Invocation {
  std::vector<std::string> args;  // after argv[0]
  std::string argv0 = "vask";     // the program name as invoked
  std::string workDir;            // empty: the test's own working directory
  Stream out = Stream::Capture;
  Stream err = Stream::Capture;
  std::vector<std::string> env;  // "NAME=value" entries added to the test's environment
  // The limits and the mask are POSIX's: Windows has none of them, and a
  // test that sets a limit there fails (it skips on Windows instead); the
  // mask is left unused there.
  long fileSizeLimit = 0;  // RLIMIT_FSIZE of the child in bytes; 0 leaves it unlimited
  long dataLimit = 0;      // RLIMIT_DATA of the child in bytes; 0 leaves it unlimited
  // The child's file-creation mask; unset, it inherits the test's, which is
  // whatever the user who runs the suite has set.
  std::optional<mode_t> umask;
};

struct RunResult {
  int status = -1;  // the exit status, or -1 when the child did not exit
  // The signal that ended the child, or 0. On Windows: kKilled when the
  // harness ended it, or the exception code (an NTSTATUS) that ended it.
  int signal = 0;
  std::string out;  // standard output, when captured
  std::string err;  // standard error, when captured
};

// The value of RunResult::signal for a child that the harness killed.
inline constexpr int kKilled = 9;  // SIGKILL's number

// Whether this platform can give the child that stream: Windows has no
// device whose every write fails (DevFull).
bool platformHas(Stream mode);

// Runs vask with standard input from /dev/null (NUL on Windows) and the environment of the
// test. A child that runs for more than two minutes is killed (signal set),
// so that a hang fails the test instead of stalling the suite. When the run
// succeeds, gofmt -l checks the Go files it wrote (gofmt_check.h).
RunResult runVask(const Invocation& invocation);
RunResult runVask(std::vector<std::string> args, std::string workDir = "");

// The absolute path of the binary under test.
const char* vaskBinary();

}  // namespace vask::e2e
