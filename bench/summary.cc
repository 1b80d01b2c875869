/*
 * Turns the collected figures into a Markdown report and counts the missed targets. Each section
 * renderer returns its own table and appends its targets to one shared list, so the verdict table
 * can only be built after they have run. Sections without input are left out, along with their
 * targets. A target that could not be measured is listed but not counted as missed.
 */
#include "bench/summary.h"

#include <string_view>
#include <vector>

#include "bench/table.h"

namespace vask::bench {
namespace {

// Memory is given in MiB, schema sizes and rates in MB of a million bytes: 50 MB of schema is
// about 47.7 MiB.
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kMB = 1e6;
// Besides being printed as a limit, this text is compared with the limit to choose the verdict
// "-".
constexpr std::string_view kShownOnly = "(shown only)";

struct Target {
  std::string what;
  std::string measured;
  std::string limit;
  std::optional<bool> met;  // none when it could not be measured or is shown only
};

// Two decimals below 10 ms, one from there on: 0.00456 s gives 4.56 and 0.0123 s gives 12.3.
std::string ms(double seconds) { return fixed(seconds * 1e3, seconds < 0.01 ? 2 : 1); }

double perTable(const MeasuredRun& m) { return m.figures.vaskSeconds / static_cast<double>(m.run.tables); }
double perByte(const MeasuredRun& m) { return m.figures.vaskSeconds / static_cast<double>(m.run.schemaBytes); }

// Every run gets a table row and a memory target; the time targets cover only some of the runs.
// Verdicts use the unrounded values, so a ratio of 1.304 is printed as 1.30 and still misses a
// limit of 1.30.
std::string renderWholeRuns(const WholeRunSet& w, std::vector<Target>& targets) {
  const MeasuredRun* all[] = {&w.tables100, &w.tables1k, &w.tables10k, &w.postgres10k, &w.longLine, &w.wide, &w.huge};
  Table table({"schema", "MB", "tables", "vask ms", "cp -r ms", "vask / floor", "rerun ms", "replace ms",
               "rerun / floor", "µs per table", "ns per byte", "peak RSS MiB", "RSS limit MiB"});
  for (const MeasuredRun* m : all) {
    const auto bytes = static_cast<double>(m->run.schemaBytes);
    // Three times the schema size plus a fixed 16 MiB, which dominates for small schemas: a 10 MiB
    // schema may use 46 MiB, a 100 MiB one 316 MiB.
    const double limit = 3 * bytes / kMiB + 16;
    const WholeRunFigures& f = m->figures;
    table.addRow({m->run.label, fixed(bytes / kMB, 2), grouped(m->run.tables), ms(f.vaskSeconds), ms(f.floorSeconds),
                  fixed(f.vaskSeconds / f.floorSeconds, 2), ms(f.rerunSeconds), ms(f.rerunFloorSeconds),
                  fixed(f.rerunSeconds / f.rerunFloorSeconds, 2), fixed(perTable(*m) * 1e6, 1),
                  fixed(perByte(*m) * 1e9, 1), fixed(f.peakRssMiB, 1), fixed(limit, 1)});
    targets.push_back({"peak memory, " + m->run.label, fixed(f.peakRssMiB, 1) + " MiB",
                       "≤ " + fixed(limit, 1) + " MiB", f.peakRssMiB <= limit});
  }

  // The 100-table run and the special shapes show this ratio in the table without being judged on
  // it.
  for (const MeasuredRun* m : {&w.tables1k, &w.tables10k, &w.postgres10k}) {
    const double r = m->figures.vaskSeconds / m->figures.floorSeconds;
    targets.push_back({"whole run / I/O floor, " + m->run.label, fixed(r, 2), "≤ 1.30", r <= 1.3});
  }
  for (const MeasuredRun* m : {&w.tables1k, &w.tables10k, &w.postgres10k}) {
    const double r = m->figures.rerunSeconds / m->figures.rerunFloorSeconds;
    targets.push_back({"rerun / temporary-and-rename floor, " + m->run.label, fixed(r, 2), "≤ 1.25", r <= 1.25});
  }
  // Compares cost per table, so linear growth gives about 1: 10,000 tables in 1 s are 100 µs each,
  // 1,000 in 0.08 s are 80 µs each, and the ratio 1.25 is within the limit.
  const double scaling = perTable(w.tables10k) / perTable(w.tables1k);
  targets.push_back({"time per table, " + grouped(w.tables10k.run.tables) + " / " + grouped(w.tables1k.run.tables) +
                         " tables",
                     fixed(scaling, 2), "≤ 1.30", scaling <= 1.3});
  targets.push_back({"time per table, " + grouped(w.tables10k.run.tables) + " / " + grouped(w.tables100.run.tables) +
                         " tables (start-up spread over fewer tables)",
                     fixed(perTable(w.tables10k) / perTable(w.tables100), 2), std::string(kShownOnly), std::nullopt});
  // These differ from the normal schema in shape or size, so they are compared per byte, with the
  // 10,000-table MySQL run as the base.
  for (const MeasuredRun* m : {&w.longLine, &w.wide, &w.huge}) {
    const double r = perByte(*m) / perByte(w.tables10k);
    targets.push_back({"whole run, time per byte, " + m->run.label + " / normal schema", fixed(r, 2), "≤ 1.30",
                       r <= 1.3});
  }
  return "### Whole runs\n\n" + table.render() + "\n";
}

std::string renderStages(const StageFigures& figures, const StageSizes& sizes, std::vector<Target>& targets) {
  // A name without a figure gives one with the error "not run", so a partial set of stages still
  // renders.
  auto figure = [&](const std::string& name) {
    const auto it = figures.find(name);
    return it == figures.end() ? StageFigure{.error = "not run"} : it->second;
  };
  // Nothing when the stage failed or counted no bytes. A returned rate is therefore above zero and
  // can be divided by.
  auto rate = [&](const std::string& name) -> std::optional<double> {
    const StageFigure s = figure(name);
    if (!s.ok || s.bytesPerSecond <= 0) return std::nullopt;
    return s.bytesPerSecond;
  };

  struct Row {
    std::string name, input, note;
  };
  const std::string tables = grouped(sizes.tables) + " tables";
  // Whole MiB, rounded down: 10 << 20 bytes gives "10 MiB", and less than 1 MiB gives 0.
  auto mib = [](size_t bytes) { return grouped(bytes >> 20) + " MiB"; };
  std::string perTableNote = "in process";
  // Seconds per call spread over the tables: 0.05 s for 1,000 tables is 50.0 µs each. If the stage
  // failed, its row shows the error in place of this note.
  if (const StageFigure g = figure("generate/fresh_dir"); g.ok) {
    perTableNote = fixed(g.seconds * 1e6 / static_cast<double>(sizes.generateTables), 1) + " µs per table";
  }
  // The target notes are plain text; the limits that decide are passed to absolute() below, and
  // the two must be changed together.
  const Row rows[] = {
      {"reader/mysqldump", "mysqldump, " + tables, "target ≥ 200 MB/s"},
      {"reader/pg_dump", "pg_dump, " + tables, "target ≥ 200 MB/s"},
      {"reader/long_line", "one " + mib(sizes.longLineBytes) + " line", ""},
      {"reader/wide_statement", grouped(sizes.wideColumns) + " columns", ""},
      {"reader/huge_schema", mib(sizes.hugeBytes) + " schema", ""},
      {"formatter/column_files", grouped(sizes.formatTables) + " column files", "target ≥ 100 MB/s"},
      {"formatter/registry", "registry of " + tables, "target ≥ 100 MB/s"},
      {"formatter/long_line", "column file with a " + mib(sizes.longLineBytes) + " line", ""},
      {"quote/type_texts", "type texts of " + tables, ""},
      {"quote/non_ascii", "1 MiB of non-ASCII text", ""},
      {"generate/fresh_dir", "generate(), " + grouped(sizes.generateTables) + " tables", perTableNote},
  };
  Table table({"stage", "input", "ms per call", "MB/s", "note"});
  for (const Row& row : rows) {
    const StageFigure s = figure(row.name);
    if (!s.ok) {
      table.addRow({row.name, row.input, "-", "-", "failed: " + s.error});
      continue;
    }
    table.addRow({row.name, row.input, ms(s.seconds), s.bytesPerSecond > 0 ? fixed(s.bytesPerSecond / kMB, 0) : "-",
                  row.note});
  }

  // Adds a target for a least rate. Without a rate, measured stays "-" and met stays empty, which
  // becomes the verdict "not measured".
  auto absolute = [&](const std::string& name, const std::string& what, double leastMBps) {
    const std::optional<double> r = rate(name);
    Target t{what, "-", "≥ " + fixed(leastMBps, 0) + " MB/s", std::nullopt};
    if (r) {
      t.measured = fixed(*r / kMB, 0) + " MB/s";
      t.met = *r / kMB >= leastMBps;
    }
    targets.push_back(std::move(t));
  };
  absolute("reader/mysqldump", "schema reader, mysqldump", 200);
  absolute("reader/pg_dump", "schema reader, pg_dump", 200);
  absolute("formatter/column_files", "formatter, column files", 100);
  absolute("formatter/registry", "formatter, registry file", 100);

  const std::optional<double> normal = rate("reader/mysqldump");
  for (const std::string name : {"reader/long_line", "reader/wide_statement", "reader/huge_schema"}) {
    const std::optional<double> r = rate(name);
    // Linear growth up to 100 MiB is judged on the whole run; in process, a
    // large schema also meets the caches and the allocator at their limits.
    const bool shownOnly = name == "reader/huge_schema";
    // substr(7) drops "reader/", leaving for example "long_line".
    Target t{"reader time per byte, " + name.substr(7) + " / mysqldump", "-",
             shownOnly ? std::string(kShownOnly) : "≤ 1.30", std::nullopt};
    if (normal && r) {
      // Time per byte is the inverse of the rate, so the normal rate goes on top: 300 MB/s against
      // 250 MB/s for the long line means 1.20 times the time per byte.
      const double ratio = *normal / *r;
      t.measured = fixed(ratio, 2);
      if (!shownOnly) t.met = ratio <= 1.3;
    }
    targets.push_back(std::move(t));
  }
  return "### Stages (in process, one thread)\n\n" + table.render() + "\n";
}

// Two rows per case, small then large. The name stands only on the first, the ratios between the
// two only on the second.
std::string renderHostile(const std::vector<HostileCase>& cases, std::vector<Target>& targets) {
  Table table({"hostile input", "size", "MB", "exit status", "vask ms", "peak RSS MiB", "time ratio", "RSS ratio",
               "size ratio"});
  for (const HostileCase& c : cases) {
    for (const HostileRun* r : {&c.small, &c.large}) {
      const bool large = r == &c.large;
      table.addRow({r == &c.small ? c.name : "", r->size, fixed(static_cast<double>(r->schemaBytes) / kMB, 1),
                    std::to_string(r->status), ms(r->seconds), fixed(r->peakRssMiB, 1),
                    large ? fixed(c.large.seconds / c.small.seconds, 2) : "",
                    large ? fixed(c.large.peakRssMiB / c.small.peakRssMiB, 2) : "",
                    large ? fixed(c.sizeRatio, 2) : ""});
    }
    // Linear: time grows with the size, give or take the noise; memory
    // grows no faster than the input.
    const double time = c.large.seconds / c.small.seconds / c.sizeRatio;
    // Divided by the size ratio, so 1 means growth in step with the input. At four times the size,
    // 100 MiB rising to 380 MiB gives 0.95 and is met; rising to 410 MiB gives about 1.03 and is
    // missed.
    const double rss = c.large.peakRssMiB / c.small.peakRssMiB / c.sizeRatio;
    targets.push_back({"hostile input, " + c.name + ": time ratio / size ratio", fixed(time, 2), "≤ 1.30",
                       time <= 1.3});
    targets.push_back({"hostile input, " + c.name + ": RSS ratio / size ratio", fixed(rss, 2), "≤ 1.00", rss <= 1.0});
  }
  // The first case speaks for all, as each is run with the same number of repetitions. The check
  // for an empty list is needed because front() on one is undefined.
  const int runs = cases.empty() ? 0 : cases.front().small.runs;
  const std::string timing = runs == 1 ? "One run per size" : "Median of " + std::to_string(runs) + " runs per size";
  return "### Hostile input (two sizes each)\n\n" + timing +
         ", each into a fresh directory; peak RSS is the highest of them.\n\n" + table.render() + "\n";
}

}  // namespace

// missed is output only: its earlier value is overwritten with the number of targets that were
// measured and not met.
std::string renderSummary(const SummaryInput& in, int& missed) {
  std::string out = "## vask benchmark summary\n\n";
  const std::string where = in.runDir.empty() ? "the work directory" : "the whole runs' directory, " + in.runDir;
  out += "Cores (nproc): " + std::to_string(in.cores) + "; file system of " + where + ": " + in.fileSystem + ".";
  if (in.wholeRuns) {
    out += " Whole runs: median of " + std::to_string(in.reps) +
           " after a warm-up, each into a fresh directory; the floor is cp -r of the tree vask wrote; a rerun is "
           "vask again over its own tree, against "
           "vask_replace_floor (a temporary file and a rename per file) over the copy.";
  }
  out += "\n\n";
  std::vector<Target> targets;
  if (in.wholeRuns) out += renderWholeRuns(*in.wholeRuns, targets);
  if (in.stages) out += renderStages(*in.stages, in.sizes, targets);
  if (in.hostile) out += renderHostile(*in.hostile, targets);

  Table verdicts({"target", "measured", "limit", "verdict"});
  missed = 0;
  for (const Target& t : targets) {
    // An empty met, whether not measured or shown only, leaves the count alone.
    if (t.met && !*t.met) ++missed;
    // The shown-only test has to come first: such targets have an empty met too and would
    // otherwise read "not measured" although they carry a figure.
    const std::string verdict = t.limit == kShownOnly ? "-" : !t.met ? "not measured" : *t.met ? "met" : "MISSED";
    verdicts.addRow({t.what, t.measured, t.limit, verdict});
  }
  out += "### Targets\n\n" + verdicts.render() + "\n";
  out += missed == 0 ? "All measured targets met.\n" : std::to_string(missed) + " target(s) missed.\n";
  return out;
}

}  // namespace vask::bench
