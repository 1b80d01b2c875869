// Hostile inputs through the vask binary, each at two sizes, a factor of
// four apart: linear time shows as a time ratio near four, and peak memory
// that grows no faster than the input as an RSS ratio of at most four.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bench/child_process.h"

namespace vask::bench {

// One case at one size: the median of the timed runs.
struct HostileRun {
  std::string size;  // "50 MB", "25,000 tables", ...
  size_t schemaBytes = 0;
  int status = 0;         // vask's exit status, the same in every run
  int runs = 0;           // timed runs, each into a fresh directory
  double seconds = 0;     // median
  double peakRssMiB = 0;  // highest of the runs
};

struct HostileCase {
  std::string name;
  double sizeRatio = 4;
  HostileRun small, large;
};

struct HostileSetup {
  Launcher launcher;
  std::string vaskPath;
  std::string workDir;  // schemas and output trees go below it
  int reps = 3;         // timed runs per size
  size_t scale = 1;     // sizes are divided by it (--quick)
  std::string filter;   // only cases whose name holds it; empty: all
};

// Writes each case's schema, runs vask on it reps times per size into fresh
// directories, and checks that every run ends the way its input demands
// (exit status, entries of the output directory). Nothing when one does
// not, with the reason on standard error.
std::optional<std::vector<HostileCase>> runHostileCases(const HostileSetup& setup);

}  // namespace vask::bench
