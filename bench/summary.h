// The benchmark's summary: the whole-run and stage tables and every target
// with its verdict, as Markdown that the Performance section of
// CONTRIBUTING.md takes as it is.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "bench/hostile_input.h"
#include "bench/stage_benchmarks.h"
#include "bench/whole_run.h"

namespace vask::bench {

struct StageFigure {
  bool ok = false;
  std::string error;
  double seconds = 0;  // per iteration
  double bytesPerSecond = 0;
};

// By benchmark name, as stage_benchmarks.cc registers them.
using StageFigures = std::map<std::string, StageFigure>;

struct MeasuredRun {
  WholeRunCase run;
  WholeRunFigures figures;
};

// The whole runs of one benchmark, by the part each plays in the targets.
struct WholeRunSet {
  MeasuredRun tables100, tables1k, tables10k, postgres10k, longLine, wide, huge;
};

struct SummaryInput {
  int cores = 0;
  std::string fileSystem;
  std::string runDir;  // the directory the whole runs wrote in, when the caller named one
  int reps = 0;
  std::optional<WholeRunSet> wholeRuns;
  std::optional<StageFigures> stages;
  std::optional<std::vector<HostileCase>> hostile;
  StageSizes sizes;
};

// The summary, and through missed the number of targets not met.
std::string renderSummary(const SummaryInput& in, int& missed);

}  // namespace vask::bench
