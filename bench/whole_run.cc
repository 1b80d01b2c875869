/*
 * Times four child processes per round, each relying on what earlier ones left: the first run's
 * tree is the source of the copy and the target of the second run, and the replace floor then
 * works on that copy. A child that fails ends the measurement at once, with its message in failure
 * and ok still false. The samples become medians only after the last round.
 */
#include "bench/whole_run.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bench/child_process.h"

namespace vask::bench {

// Sorts its own copy, so the caller's order stays; {9, 1, 4, 2} gives (2 + 4) / 2 = 3.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

WholeRunFigures measureWholeRun(const WholeRunSetup& setup, const WholeRunCase& c) {
  namespace stdfs = std::filesystem;
  WholeRunFigures figures;
  const stdfs::path runs = setup.runsDir;
  std::error_code ec;
  stdfs::remove_all(runs, ec);
  stdfs::create_directories(runs, ec);
  // Only create_directories counts here: it clears ec when it succeeds, whatever remove_all left
  // there.
  if (ec) {
    figures.failure = "create " + runs.string() + ": " + ec.message();
    return figures;
  }

  std::vector<double> vaskTimes, floorTimes, rerunTimes, rerunFloorTimes;
  // The bound is inclusive: reps = 5 runs rounds 0 to 5 and keeps five samples.
  for (int rep = 0; rep <= setup.reps; ++rep) {
    // The last element names the registry's package, so it must be a Go name.
    const std::string out = (runs / ("db" + std::to_string(rep))).string();
    const std::string copy = (runs / ("copy" + std::to_string(rep))).string();
    ::sync();
    const ChildRun vask = runChild(setup.launcher, {setup.vaskPath, "-o", out, c.schemaPath});
    if (!vask.ok) {
      figures.failure = vask.failure;
      return figures;
    }
    ::sync();
    const ChildRun floor = runChild(setup.launcher, {setup.cpPath, "-r", out, copy});
    if (!floor.ok) {
      figures.failure = floor.failure;
      return figures;
    }
    ::sync();
    const ChildRun rerun = runChild(setup.launcher, {setup.vaskPath, "-o", out, c.schemaPath});
    if (!rerun.ok) {
      figures.failure = rerun.failure;
      return figures;
    }
    ::sync();
    const ChildRun rerunFloor = runChild(setup.launcher, {setup.replaceFloorPath, copy});
    if (!rerunFloor.ok) {
      figures.failure = rerunFloor.failure;
      return figures;
    }
    // Keeps disk use to one pair of trees; an early return above leaves its pair for the next
    // call's remove_all.
    stdfs::remove_all(out, ec);
    stdfs::remove_all(copy, ec);
    if (rep == 0) continue;  // the warm-up
    vaskTimes.push_back(vask.seconds);
    floorTimes.push_back(floor.seconds);
    rerunTimes.push_back(rerun.seconds);
    rerunFloorTimes.push_back(rerunFloor.seconds);
    figures.peakRssMiB = std::max(figures.peakRssMiB, rerun.peakRssMiB);
    figures.peakRssMiB = std::max(figures.peakRssMiB, vask.peakRssMiB);
  }
  stdfs::remove_all(runs, ec);
  figures.vaskSeconds = median(vaskTimes);
  figures.floorSeconds = median(floorTimes);
  figures.rerunSeconds = median(rerunTimes);
  figures.rerunFloorSeconds = median(rerunFloorTimes);
  figures.ok = true;
  return figures;
}

}  // namespace vask::bench
