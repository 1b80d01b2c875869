// Running one command as a child process and measuring it from outside, as
// a user's shell would: wall time from spawn to exit, and the child's peak
// resident memory as the kernel counts it. The measuring is done by the
// small launcher vask_measure (see measure_main.cc for why).
#pragma once

#include <string>
#include <vector>

namespace vask::bench {

struct ChildRun {
  bool ok = false;        // exited with status 0
  int status = -1;        // the exit status, 128 + the signal, or -1 when not known
  double seconds = 0;     // wall time, spawn to reaped exit
  double peakRssMiB = 0;  // ru_maxrss of the child
  std::string failure;    // why not ok, for the report
};

struct Launcher {
  std::string path;        // vask_measure
  std::string reportPath;  // scratch file for its report
};

// Runs argv[0] (a path, not searched on PATH) with argv through the
// launcher, standard streams inherited, and waits for it.
ChildRun runChild(const Launcher& launcher, const std::vector<std::string>& argv);

}  // namespace vask::bench
