// Whole runs of the vask binary against the I/O floor: copying, with cp -r,
// the very tree that vask wrote. Both are child processes timed the same
// way, each into a fresh directory on the same file system.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/child_process.h"

namespace vask::bench {

struct WholeRunSetup {
  Launcher launcher;
  std::string vaskPath;
  std::string cpPath = "/bin/cp";
  std::string replaceFloorPath;  // vask_replace_floor
  std::string runsDir;           // the output trees go below it; removed before and after
  int reps = 5;                  // timed runs, after one warm-up
};

struct WholeRunCase {
  std::string label;
  std::string schemaPath;
  size_t schemaBytes = 0;
  size_t tables = 0;
};

struct WholeRunFigures {
  bool ok = false;
  std::string failure;
  double vaskSeconds = 0;   // median
  double floorSeconds = 0;  // median of cp -r
  // A second run over the tree of the first, against vask_replace_floor
  // over the copy: each file replaced through a temporary file and a rename.
  double rerunSeconds = 0;       // median
  double rerunFloorSeconds = 0;  // median
  double peakRssMiB = 0;         // highest of the timed vask runs
};

// Runs vask, cp -r of its output, vask again over its output and the
// replace floor over the copy, once as a warm-up and reps times timed, alternating so that drift in the machine's
// state hits both alike. The dirty pages of the previous step are written back (sync) before each timed command, so
// that neither pays for the other's writes.
WholeRunFigures measureWholeRun(const WholeRunSetup& setup, const WholeRunCase& c);

double median(std::vector<double> values);

}  // namespace vask::bench
