// vask_bench: the whole benchmark. Stage figures in process (Google
// Benchmark), then whole runs of the vask binary against the I/O floor,
// then hostile inputs at two sizes each, then one summary with every target
// and whether it is met.
//
//   vask_bench --vask=PATH --work=DIR [--dir=DIR] [--reps=N] [--quick]
//              [--no-stages] [--no-whole-runs] [--no-hostile] [--hostile=TEXT]
//              [Google Benchmark flags]
//
// --dir=DIR runs the whole-run cases in DIR/vask-bench-runs (made, and
// removed again), so that any file system can be measured; the schemas,
// the stages and the hostile inputs stay below --work.
//
// The exit status is 0 once the figures are printed, whatever they say: the
// targets are ratios to judge on a quiet machine, not a test.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/vfs.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "bench/schema_gen.h"
#include "bench/stage_benchmarks.h"
#include "bench/hostile_input.h"
#include "bench/summary.h"
#include "bench/table.h"
#include "bench/whole_run.h"
#include "cmd/parse/parse.h"

namespace vask::bench {
namespace {

struct Options {
  std::string vaskPath;
  std::string workDir;
  std::string runDir;  // where the whole runs write; empty: below workDir
  int reps = 5;
  bool quick = false;
  bool stages = true;
  bool wholeRuns = true;
  bool hostile = true;
  std::string hostileFilter;  // only the hostile cases whose name holds it
};

std::optional<Options> parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.starts_with("--vask=")) {
      o.vaskPath = a.substr(7);
    } else if (a.starts_with("--work=")) {
      o.workDir = a.substr(7);
    } else if (a.starts_with("--dir=")) {
      o.runDir = a.substr(6);
    } else if (a.starts_with("--reps=")) {
      o.reps = std::max(1, std::atoi(argv[i] + 7));
    } else if (a == "--quick") {
      o.quick = true;
    } else if (a == "--no-stages") {
      o.stages = false;
    } else if (a == "--no-whole-runs") {
      o.wholeRuns = false;
    } else if (a == "--no-hostile") {
      o.hostile = false;
    } else if (a.starts_with("--hostile=")) {
      o.hostileFilter = a.substr(10);
    } else {
      std::fprintf(stderr, "vask_bench: unknown argument %s\n", argv[i]);
      return std::nullopt;
    }
  }
  if (o.workDir.empty() || ((o.wholeRuns || o.hostile) && o.vaskPath.empty())) {
    std::fputs(
        "usage: vask_bench --vask=PATH --work=DIR [--dir=DIR] [--reps=N] [--quick] [--no-stages]\n"
        "                  [--no-whole-runs] [--no-hostile] [--hostile=TEXT]\n",
        stderr);
    return std::nullopt;
  }
  return o;
}

// The message of a run that failed. Google Benchmark 1.8 replaced a run's
// error_occurred and error_message with skipped and skip_message (Debian 12
// has 1.7, Debian 13 1.9); the benchmarks skip only on an error.
template <typename BenchmarkRun>
std::optional<std::string> failureOf(const BenchmarkRun& r) {
  if constexpr (requires { r.error_occurred; }) {
    if (r.error_occurred) return r.error_message;
  } else {
    if (r.skipped) return r.skip_message;
  }
  return std::nullopt;
}

// Keeps every run's figures for the summary while printing as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions, the median stands for the benchmark.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      StageFigure& f = figures[r.run_name.function_name];
      f = StageFigure{};
      if (auto failure = failureOf(r)) {
        f.error = std::move(*failure);
        continue;
      }
      f.ok = true;
      f.seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (const auto c = r.counters.find("bytes_per_second"); c != r.counters.end()) f.bytesPerSecond = c->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  StageFigures figures;
};

// A schema for the whole runs, written to disk and checked once: the figures
// only mean something when the reader finds every table and column.
struct SchemaFile {
  WholeRunCase run;
  bool ok = false;
};

SchemaFile writeSchema(const std::string& dir, const std::string& label, const std::string& fileName,
                       const std::string& schema, size_t wantTables, size_t wantColumns) {
  SchemaFile f;
  f.run.label = label;
  f.run.schemaPath = dir + "/" + fileName;
  f.run.schemaBytes = schema.size();
  Result<std::vector<TableInfo>> tables = parse(schema);
  if (!tables) {
    std::fprintf(stderr, "vask_bench: %s: %s\n", label.c_str(), tables.error().message().c_str());
    return f;
  }
  f.run.tables = tables->size();
  bool shapeOk = wantTables == 0 || tables->size() == wantTables;
  for (const TableInfo& t : *tables) shapeOk = shapeOk && t.Columns.size() == wantColumns;
  if (!shapeOk) {
    std::fprintf(stderr, "vask_bench: %s: the reader does not see the generated shape\n", label.c_str());
    return f;
  }
  if (Status s = fs::writeFile(f.run.schemaPath, schema); !s) {
    std::fprintf(stderr, "vask_bench: %s\n", s.error().message().c_str());
    return f;
  }
  f.ok = true;
  return f;
}

// The whole runs are bound by the file system, so the summary names it.
std::string fileSystemName(const std::string& dir) {
  struct statfs fs = {};
  if (::statfs(dir.c_str(), &fs) != 0) return "unknown";
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:
      return "ext2/3/4";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    case 0x01021994:
      return "tmpfs";
    case 0x794C7630:
      return "overlayfs";
    default: {
      char hex[32];
      std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(fs.f_type));
      return hex;
    }
  }
}

// The launcher and the replace floor are built beside this program.
std::string helperPath(const char* name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}
std::string launcherPath() { return helperPath("vask_measure"); }

// Where the whole runs write their trees: a directory of the benchmark's
// own, which it removes before and after, also inside a directory the
// caller named.
std::string runsDirOf(const Options& opts) {
  return opts.runDir.empty() ? opts.workDir + "/runs" : opts.runDir + "/vask-bench-runs";
}

// Writes, checks and runs the whole-run cases; nothing when one fails.
std::optional<WholeRunSet> runWholeCases(const Options& opts, int scale, int reps) {
  const std::string dir = opts.workDir + "/schemas";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const WholeRunSetup setup{.launcher = {launcherPath(), opts.workDir + "/measure-report.txt"},
                            .vaskPath = opts.vaskPath,
                            .replaceFloorPath = helperPath("vask_replace_floor"),
                            .runsDir = runsDirOf(opts),
                            .reps = reps};
  bool ok = true;
  auto measure = [&](const std::string& label, const std::string& fileName, const std::string& schema, size_t tables,
                     size_t columns) {
    MeasuredRun m;
    if (!ok) return m;
    const SchemaFile file = writeSchema(dir, label, fileName, schema, tables, columns);
    if (!file.ok) {
      ok = false;
      return m;
    }
    std::fprintf(stderr, "whole run: %s ...\n", label.c_str());
    m = {file.run, measureWholeRun(setup, file.run)};
    if (!m.figures.ok) {
      std::fprintf(stderr, "vask_bench: %s: %s\n", label.c_str(), m.figures.failure.c_str());
      ok = false;
    }
    return m;
  };
  const size_t n100 = 100 / scale, n1k = 1000 / scale, n10k = 10000 / scale, wide = 100000 / scale;
  const size_t longLine = (10 << 20) / scale, huge = (100 << 20) / scale;
  auto tables = [](size_t n) { return grouped(n) + " tables"; };
  auto mib = [](size_t bytes) { return grouped(bytes >> 20) + " MiB"; };
  WholeRunSet w;
  w.tables100 = measure("mysqldump, " + tables(n100), "mysql-100.sql", generateSchema({.tables = n100}), n100, 12);
  w.tables1k = measure("mysqldump, " + tables(n1k), "mysql-1k.sql", generateSchema({.tables = n1k}), n1k, 12);
  w.tables10k = measure("mysqldump, " + tables(n10k), "mysql-10k.sql", generateSchema({.tables = n10k}), n10k, 12);
  w.postgres10k = measure("pg_dump, " + tables(n10k), "pg-10k.sql",
                          generateSchema({.style = DumpStyle::kPostgres, .tables = n10k}), n10k, 12);
  w.longLine = measure("one " + mib(longLine) + " line", "long-line.sql", generateLongLineSchema(longLine, 1), 1, 3);
  w.wide = measure("one statement of " + grouped(wide) + " columns", "wide.sql",
                   generateSchema({.tables = 1, .columns = wide}), 1, wide);
  w.huge = measure(mib(huge) + " schema", "huge.sql", generateSchema({.tables = 1, .minBytes = huge}), 0, 12);
  if (!ok) return std::nullopt;
  return w;
}

}  // namespace

int run(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::optional<Options> opts = parseOptions(argc, argv);
  if (!opts) return 2;
  std::error_code ec;
  std::filesystem::create_directories(opts->workDir, ec);
  const int scale = opts->quick ? 10 : 1;

  SummaryInput summary;
  cpu_set_t cpus;
  summary.cores = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  const bool elsewhere = opts->wholeRuns && !opts->runDir.empty();
  if (elsewhere) std::filesystem::create_directories(opts->runDir, ec);
  summary.fileSystem = fileSystemName(elsewhere ? opts->runDir : opts->workDir);
  if (elsewhere) summary.runDir = opts->runDir;
  summary.reps = opts->quick ? 1 : opts->reps;

  if (opts->stages) {
    StageSizes& sizes = summary.sizes;
    sizes.tables /= scale;
    sizes.formatTables /= scale;
    sizes.generateTables /= scale;
    sizes.longLineBytes /= scale;
    sizes.wideColumns /= scale;
    sizes.hugeBytes /= scale;
    registerStageBenchmarks(sizes, opts->workDir);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary.stages = std::move(reporter.figures);
  }
  if (opts->wholeRuns) {
    summary.wholeRuns = runWholeCases(*opts, scale, summary.reps);
    if (!summary.wholeRuns) return 1;
  }
  if (opts->hostile) {
    // Three timed runs per size: the large cases take long, and their ratios
    // are judged against a factor of four, not to a few per cent.
    const HostileSetup setup{.launcher = {launcherPath(), opts->workDir + "/measure-report.txt"},
                             .vaskPath = opts->vaskPath,
                             .workDir = opts->workDir,
                             .reps = std::min(summary.reps, 3),
                             .scale = static_cast<size_t>(scale),
                             .filter = opts->hostileFilter};
    summary.hostile = runHostileCases(setup);
    if (!summary.hostile) return 1;
  }

  int missed = 0;
  const std::string out = "\n" + renderSummary(summary, missed);
  std::fputs(out.c_str(), stdout);
  std::filesystem::remove_all(runsDirOf(*opts), ec);
  std::filesystem::remove_all(opts->workDir + "/generate", ec);
  std::filesystem::remove_all(opts->workDir + "/hostile", ec);
  return 0;
}

}  // namespace vask::bench

int main(int argc, char** argv) { return vask::bench::run(argc, argv); }
