// vask_bench: the whole benchmark. Stage figures in process (Google
// Benchmark), then whole runs of the vask binary against the I/O floor,
// then one summary with every target and whether it is met.
//
//   vask_bench --vask=PATH --work=DIR [--reps=N] [--quick] [--no-stages]
//              [--no-whole-runs] [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/vfs.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/fs.h"
#include "bench/schema_gen.h"
#include "bench/stage_benchmarks.h"
#include "bench/table.h"
#include "bench/whole_run.h"
#include "cmd/parse/parse.h"

namespace vask::bench {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kMB = 1e6;

struct Options {
  std::string vaskPath;
  std::string workDir;
  int reps = 5;
  bool quick = false;
  bool stages = true;
  bool wholeRuns = true;
};

std::optional<Options> parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.starts_with("--vask=")) {
      o.vaskPath = a.substr(7);
    } else if (a.starts_with("--work=")) {
      o.workDir = a.substr(7);
    } else if (a.starts_with("--reps=")) {
      o.reps = std::max(1, std::atoi(argv[i] + 7));
    } else if (a == "--quick") {
      o.quick = true;
    } else if (a == "--no-stages") {
      o.stages = false;
    } else if (a == "--no-whole-runs") {
      o.wholeRuns = false;
    } else {
      std::fprintf(stderr, "vask_bench: unknown argument %s\n", argv[i]);
      return std::nullopt;
    }
  }
  if (o.workDir.empty() || (o.wholeRuns && o.vaskPath.empty())) {
    std::fputs("usage: vask_bench --vask=PATH --work=DIR [--reps=N] [--quick] [--no-stages] [--no-whole-runs]\n",
               stderr);
    return std::nullopt;
  }
  return o;
}

// Keeps every run's report for the summary while printing as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions, the median stands for the benchmark.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      results[r.run_name.function_name] = r;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Run> results;
};

struct Stage {
  bool ok = false;
  std::string error;
  double seconds = 0;  // per iteration
  double bytesPerSecond = 0;
};

Stage stage(const CollectingReporter& r, const std::string& name) {
  Stage s;
  const auto it = r.results.find(name);
  if (it == r.results.end()) return s;
  const auto& run = it->second;
  if (run.error_occurred) {
    s.error = run.error_message;
    return s;
  }
  s.ok = true;
  s.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  if (const auto c = run.counters.find("bytes_per_second"); c != run.counters.end()) s.bytesPerSecond = c->second;
  return s;
}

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

struct Measured {
  WholeRunCase run;
  WholeRunFigures figures;
  bool hasFloor = true;
};

struct Target {
  std::string what;
  std::string measured;
  std::string limit;
  std::optional<bool> met;  // none when it could not be measured
};

std::string verdict(const std::optional<bool>& met) { return !met ? "not measured" : *met ? "met" : "MISSED"; }

// The whole runs are bound by the file system, so the summary names it.
std::string fileSystemName(const std::string& dir) {
  struct statfs fs {};
  if (::statfs(dir.c_str(), &fs) != 0) return "unknown";
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53: return "ext2/3/4";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case 0x01021994: return "tmpfs";
    case 0x794C7630: return "overlayfs";
    default: {
      char hex[32];
      std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(fs.f_type));
      return hex;
    }
  }
}

std::string ms(double seconds) { return fixed(seconds * 1e3, seconds < 0.01 ? 2 : 1); }

}  // namespace

int run(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::optional<Options> opts = parseOptions(argc, argv);
  if (!opts) return 2;
  std::error_code ec;
  std::filesystem::create_directories(opts->workDir, ec);
  const int scale = opts->quick ? 10 : 1;
  const int reps = opts->quick ? 1 : opts->reps;

  cpu_set_t cpus;
  const int cores = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  const std::string fileSystem = fileSystemName(opts->workDir);

  CollectingReporter reporter;
  StageSizes sizes;
  if (opts->stages) {
    sizes.tables /= scale;
    sizes.formatTables /= scale;
    sizes.generateTables /= scale;
    sizes.longLineBytes /= scale;
    sizes.wideColumns /= scale;
    sizes.hugeBytes /= scale;
    registerStageBenchmarks(sizes, opts->workDir);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }

  const size_t n100 = 100 / scale, n1k = 1000 / scale, n10k = 10000 / scale;
  std::vector<Measured> measured;
  if (opts->wholeRuns) {
    const std::string dir = opts->workDir + "/schemas";
    std::filesystem::create_directories(dir, ec);
    const size_t wide = 100000 / scale;
    const size_t longLine = (10 << 20) / scale, huge = (100 << 20) / scale;
    std::vector<std::pair<SchemaFile, bool>> files;  // schema, whether the floor applies
    auto add = [&](const std::string& label, const std::string& name, const std::string& schema, size_t tables,
                   size_t columns) {
      files.emplace_back(writeSchema(dir, label, name, schema, tables, columns), true);
    };
    add("mysqldump, " + grouped(n100) + " tables", "mysql-100.sql", generateSchema({.tables = n100}), n100, 12);
    add("mysqldump, " + grouped(n1k) + " tables", "mysql-1k.sql", generateSchema({.tables = n1k}), n1k, 12);
    add("mysqldump, " + grouped(n10k) + " tables", "mysql-10k.sql", generateSchema({.tables = n10k}), n10k, 12);
    add("pg_dump, " + grouped(n10k) + " tables", "pg-10k.sql",
        generateSchema({.style = DumpStyle::kPostgres, .tables = n10k}), n10k, 12);
    add("one " + fixed(static_cast<double>(longLine) / kMiB, 0) + " MiB line", "long-line.sql",
        generateLongLineSchema(longLine, 1), 1, 3);
    add("one statement of " + grouped(wide) + " columns", "wide.sql",
        generateSchema({.tables = 1, .columns = wide}), 1, wide);
    add(fixed(static_cast<double>(huge) / kMiB, 0) + " MiB schema", "huge.sql",
        generateSchema({.tables = 1, .minBytes = huge}), 0, 12);

    // The launcher is built beside this program.
    const std::string launcher = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vask_measure");
    WholeRunSetup setup{.launcher = {launcher, opts->workDir + "/measure-report.txt"},
                        .vaskPath = opts->vaskPath,
                        .workDir = opts->workDir,
                        .reps = reps};
    for (auto& [file, floor] : files) {
      if (!file.ok) return 1;
      std::fprintf(stderr, "whole run: %s ...\n", file.run.label.c_str());
      Measured m{file.run, measureWholeRun(setup, file.run), floor};
      if (!m.figures.ok) {
        std::fprintf(stderr, "vask_bench: %s: %s\n", file.run.label.c_str(), m.figures.failure.c_str());
        return 1;
      }
      measured.push_back(std::move(m));
    }
  }

  // ---- Summary -------------------------------------------------------------
  std::string out = "\n## vask benchmark summary\n\n";
  out += "Cores (nproc): " + std::to_string(cores) + "; file system of the work directory: " + fileSystem +
         ". Whole runs: median of " + std::to_string(reps) +
         " after a warm-up, each into a fresh directory; the floor is cp -r of the tree vask wrote.\n\n";
  std::vector<Target> targets;

  if (!measured.empty()) {
    Table whole({"schema", "MB", "tables", "vask ms", "cp -r ms", "vask / floor", "µs per table", "ns per byte",
                 "peak RSS MiB", "RSS limit MiB"});
    for (const Measured& m : measured) {
      const double bytes = static_cast<double>(m.run.schemaBytes);
      const double limit = 3 * bytes / kMiB + 16;
      whole.addRow({m.run.label, fixed(bytes / kMB, 2), grouped(m.run.tables), ms(m.figures.vaskSeconds),
                    ms(m.figures.floorSeconds), fixed(m.figures.vaskSeconds / m.figures.floorSeconds, 2),
                    fixed(m.figures.vaskSeconds * 1e6 / static_cast<double>(m.run.tables), 1),
                    fixed(m.figures.vaskSeconds * 1e9 / bytes, 1), fixed(m.figures.peakRssMiB, 1), fixed(limit, 1)});
      targets.push_back({"peak memory, " + m.run.label, fixed(m.figures.peakRssMiB, 1) + " MiB",
                         "≤ " + fixed(limit, 1) + " MiB", m.figures.peakRssMiB <= limit});
    }
    out += "### Whole runs\n\n" + whole.render() + "\n";

    auto perTable = [](const Measured& m) { return m.figures.vaskSeconds / static_cast<double>(m.run.tables); };
    auto perByte = [](const Measured& m) {
      return m.figures.vaskSeconds / static_cast<double>(m.run.schemaBytes);
    };
    const Measured &m100 = measured[0], &m1k = measured[1], &m10k = measured[2], &pg = measured[3];
    const Measured &lineRun = measured[4], &wideRun = measured[5], &hugeRun = measured[6];
    for (const Measured* m : {&m1k, &m10k, &pg}) {
      const double r = m->figures.vaskSeconds / m->figures.floorSeconds;
      targets.push_back({"whole run / I/O floor, " + m->run.label, fixed(r, 2), "≤ 1.30", r <= 1.3});
    }
    const double scaling = perTable(m10k) / perTable(m1k);
    targets.push_back({"time per table, " + grouped(n10k) + " / " + grouped(n1k) + " tables", fixed(scaling, 2),
                       "≤ 1.30", scaling <= 1.3});
    targets.push_back({"time per table, " + grouped(n10k) + " / " + grouped(n100) +
                           " tables (start-up spread over fewer tables)",
                       fixed(perTable(m10k) / perTable(m100), 2), "(shown only)", std::nullopt});
    for (const Measured* m : {&lineRun, &wideRun, &hugeRun}) {
      const double r = perByte(*m) / perByte(m10k);
      targets.push_back({"whole run, time per byte, " + m->run.label + " / normal schema", fixed(r, 2), "≤ 1.30",
                         r <= 1.3});
    }
  }

  if (opts->stages) {
    Table stages({"stage", "input", "ms per call", "MB/s", "note"});
    struct Row {
      const char* name;
      std::string input;
      const char* note;
    };
    const std::string tables = grouped(sizes.tables) + " tables";
    const std::string mib = " MiB";
    const auto mibOf = [](size_t bytes) { return grouped(bytes >> 20); };
    const Row rows[] = {
        {"reader/mysqldump", "mysqldump, " + tables, "target ≥ 200 MB/s"},
        {"reader/pg_dump", "pg_dump, " + tables, "target ≥ 200 MB/s"},
        {"reader/long_line", "one " + mibOf(sizes.longLineBytes) + mib + " line", ""},
        {"reader/wide_statement", grouped(sizes.wideColumns) + " columns", ""},
        {"reader/huge_schema", mibOf(sizes.hugeBytes) + mib + " schema", ""},
        {"formatter/column_files", grouped(sizes.formatTables) + " column files", "target ≥ 100 MB/s"},
        {"formatter/registry", "registry of " + tables, "target ≥ 100 MB/s"},
        {"formatter/long_line", "column file with a " + mibOf(sizes.longLineBytes) + mib + " line", ""},
        {"quote/type_texts", "type texts of " + tables, ""},
        {"quote/non_ascii", "1 MiB of non-ASCII text", ""},
        {"generate/fresh_dir", "generate(), " + grouped(sizes.generateTables) + " tables", "in process"},
    };
    for (const Row& row : rows) {
      const Stage s = stage(reporter, row.name);
      if (!s.ok) {
        stages.addRow({row.name, row.input, "-", "-", "failed: " + s.error});
        continue;
      }
      stages.addRow({row.name, row.input, ms(s.seconds), s.bytesPerSecond > 0 ? fixed(s.bytesPerSecond / kMB, 0) : "-",
                     row.note});
    }
    out += "### Stages (in process, one thread)\n\n" + stages.render() + "\n";

    auto rate = [&](const char* name) -> std::optional<double> {
      const Stage s = stage(reporter, name);
      if (!s.ok || s.bytesPerSecond <= 0) return std::nullopt;
      return s.bytesPerSecond;
    };
    auto absolute = [&](const char* name, const std::string& what, double floorMBps) {
      const std::optional<double> r = rate(name);
      targets.push_back({what, r ? fixed(*r / kMB, 0) + " MB/s" : "-", "≥ " + fixed(floorMBps, 0) + " MB/s",
                         r ? std::optional<bool>(*r / kMB >= floorMBps) : std::nullopt});
    };
    absolute("reader/mysqldump", "schema reader, mysqldump", 200);
    absolute("reader/pg_dump", "schema reader, pg_dump", 200);
    absolute("formatter/column_files", "formatter, column files", 100);
    absolute("formatter/registry", "formatter, registry file", 100);
    const std::optional<double> normal = rate("reader/mysqldump");
    for (const char* name : {"reader/long_line", "reader/wide_statement", "reader/huge_schema"}) {
      const std::optional<double> r = rate(name);
      // Linear growth up to 100 MiB is judged on the whole run; in process,
      // a large schema also meets the caches and the allocator at their limits.
      const bool shownOnly = std::string_view(name) == "reader/huge_schema";
      Target t{std::string("reader time per byte, ") + (name + 7) + " / mysqldump", "-",
               shownOnly ? "(shown only)" : "≤ 1.30", std::nullopt};
      if (normal && r) {
        const double ratio = *normal / *r;
        t.measured = fixed(ratio, 2);
        if (!shownOnly) t.met = ratio <= 1.3;
      }
      targets.push_back(std::move(t));
    }
  }

  Table verdicts({"target", "measured", "limit", "verdict"});
  int missed = 0;
  for (const Target& t : targets) {
    if (t.met && !*t.met) ++missed;
    verdicts.addRow({t.what, t.measured, t.limit, t.limit == "(shown only)" ? "-" : verdict(t.met)});
  }
  out += "### Targets\n\n" + verdicts.render() + "\n";
  out += missed == 0 ? "All measured targets met.\n" : std::to_string(missed) + " target(s) missed.\n";
  std::fputs(out.c_str(), stdout);
  std::filesystem::remove_all(opts->workDir + "/runs", ec);
  std::filesystem::remove_all(opts->workDir + "/generate", ec);
  return 0;
}

}  // namespace vask::bench

int main(int argc, char** argv) { return vask::bench::run(argc, argv); }
