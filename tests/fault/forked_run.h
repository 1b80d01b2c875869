// Runs the vask command in a forked child of the test, with a fault plan set
// through the in-process API, and captures what it writes and how it ends:
// the real exit status and console text, with no hook in the binary.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/fs_faults_posix.h"

namespace vask::fault {

// The n-th file operation fails as mode says (n == 0: none does), and so
// does the then-th one, a later one, with thenErrnum and thenMode (then ==
// 0: no second fault).
struct FaultPlan {
  std::size_t n = 0;
  int errnum = 0;
  fs::faults::Mode mode = fs::faults::Mode::Fail;
  std::size_t then = 0;
  int thenErrnum = 0;
  fs::faults::Mode thenMode = fs::faults::Mode::Fail;
};

struct ForkedRun {
  int status = -1;  // the exit status, or -1 when the child did not exit
  int signal = 0;   // the signal that ended the child, or 0
  std::string out;
  std::string err;
  std::vector<fs::faults::Event> events;  // every file operation of the run
};

// Runs "vask args..." with workDir as the working directory. scratchDir
// receives the captured streams and must lie outside workDir.
ForkedRun runForked(const std::vector<std::string>& args, const std::string& workDir, const std::string& scratchDir,
                    const FaultPlan& plan);

}  // namespace vask::fault
