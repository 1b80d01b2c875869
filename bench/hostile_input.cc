#include "bench/hostile_input.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string_view>
#include <system_error>

#include "base/fs.h"
#include "bench/table.h"
#include "bench/whole_run.h"

namespace vask::bench {
namespace {

namespace stdfs = std::filesystem;

constexpr size_t kMB = size_t{1000} * 1000;

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out.append(s);
  return out;
}

// bytes from a fixed seed, every byte value but those in `without`.
std::string garbage(size_t bytes, std::string_view without = "") {
  std::mt19937_64 random(20261220);
  bool skip[256] = {};
  for (char c : without) skip[static_cast<unsigned char>(c)] = true;
  std::string out(bytes, '\0');
  size_t n = 0;
  while (n < bytes) {
    for (uint64_t word = random(), k = 0; k < 8 && n < bytes; ++k, word >>= 8) {
      if (!skip[word & 0xFF]) out[n++] = static_cast<char>(word & 0xFF);
    }
  }
  return out;
}

// A whole statement on its start line and no line feed at all: the reader
// keeps it open to the end and drops it.
std::string oneLine(size_t bytes) {
  std::string s = "CREATE TABLE t (" + repeat("c int, ", (bytes - 40) / 7) + "id int) ENGINE=InnoDB;";
  s.append(bytes - s.size(), ' ');
  return s;
}

// Without a closing parenthesis or a semicolon in the garbage, the whole of
// it is collected, and the table pattern searches all of it in vain.
std::string garbageStatement(size_t bytes) { return "CREATE TABLE \xFF" + garbage(bytes, ");") + "\n;\n"; }

std::string manyTables(size_t tables) {
  std::string s;
  for (size_t i = 0; i < tables; ++i) {
    const std::string n = std::to_string(i);
    s += (i % 2 == 0 ? "CREATE TABLE `t" : "CREATE TABLE `order_items_") + n + "` (\n";
    s += "  id bigint NOT NULL,\n  name varchar(255) NOT NULL,\n  created_at timestamp\n) ENGINE=InnoDB;\n\n";
  }
  return s;
}

std::string manyColumns(size_t columns) {
  std::string s = "CREATE TABLE wide (\n";
  for (size_t i = 0; i < columns; ++i) s += "  col" + std::to_string(i) + "_id int NOT NULL,\n";
  return s + "  PRIMARY KEY (col0_id)\n);\n";
}

std::string nestedParentheses(size_t depth) {
  return "CREATE TABLE deep (\n  amount numeric" + std::string(depth, '(') + "10,2" + std::string(depth, ')') +
         " NOT NULL,\n  id int\n);\n";
}

// An opening parenthesis that never closes keeps every later comma from
// splitting: the column lines after it become one type text.
std::string unclosedParenthesis(size_t bytes) {
  std::string s = "CREATE TABLE t (\n  a int DEFAULT (,\n";
  for (size_t i = 0; s.size() < bytes; ++i) s += "  c" + std::to_string(i) + " int NOT NULL,\n";
  return s + "  z int\n);\n";
}

// A lone surrogate and two overlong forms in every type, and names that
// hold them, which drops those columns.
std::string invalidUtf8(size_t bytes) {
  std::string s = "CREATE TABLE t (\n";
  for (size_t i = 0; s.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    s += "  c";
    s += n;
    s += " text DEFAULT '\xED\xA0\x80\xC0\xAF\xE0\x80\xAF',\n  bad";
    s += n;
    s += "\xC0\xAF int,\n";
  }
  return s + "  id int\n);\n";
}

struct CaseSpec {
  std::string name;
  size_t smallUnits;  // the large size is four times this
  std::function<std::string(size_t units)> schema;
  std::function<std::string(size_t units)> sizeLabel;
  int status;                                    // what vask must end with
  std::function<long(size_t units)> outEntries;  // entries of the output directory; -1: none made
};

std::string megabytes(size_t bytes) { return grouped(bytes / kMB) + " MB"; }

std::vector<CaseSpec> caseSpecs(size_t scale) {
  auto mb = [](size_t b) { return megabytes(b); };
  auto registryOnly = [](size_t) { return 1L; };
  auto oneTable = [](size_t) { return 2L; };
  return {
      {"one line without a line feed", 50 * kMB / scale, oneLine, mb, 0, registryOnly},
      {"binary garbage", 50 * kMB / scale, [](size_t b) { return garbage(b); }, mb, 0, registryOnly},
      {"NUL bytes", 50 * kMB / scale, [](size_t b) { return std::string(b, '\0'); }, mb, 0, registryOnly},
      {"garbage in a statement that cannot match", 50 * kMB / scale, garbageStatement, mb, 1,
       [](size_t) { return -1L; }},
      {"tables", 25000 / scale, manyTables, [](size_t n) { return grouped(n) + " tables"; }, 0,
       [](size_t n) { return static_cast<long>(n) + 1; }},
      {"columns in one table", 100000 / scale, manyColumns, [](size_t n) { return grouped(n) + " columns"; }, 0,
       oneTable},
      {"nested parentheses in a type", 5000000 / scale, nestedParentheses,
       [](size_t n) { return "depth " + grouped(n); }, 0, oneTable},
      {"a parenthesis that never closes", 10 * kMB / scale, unclosedParenthesis, mb, 0, oneTable},
      {"invalid UTF-8 in names and types", 10 * kMB / scale, invalidUtf8, mb, 0, oneTable},
  };
}

long entriesOf(const std::string& dir) {
  std::error_code ec;
  if (!stdfs::exists(dir, ec)) return -1;
  long n = 0;
  for (stdfs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

// Runs one size of one case; false with the reason on standard error when a
// run ends otherwise than it must.
bool measure(const HostileSetup& setup, const CaseSpec& spec, size_t units, HostileRun& run) {
  const stdfs::path work = stdfs::path(setup.workDir) / "hostile";
  const std::string schemaPath = (work / "schema.sql").string();
  std::error_code ec;
  stdfs::remove_all(work, ec);
  stdfs::create_directories(work, ec);
  {
    const std::string schema = spec.schema(units);
    run.schemaBytes = schema.size();
    if (Status s = fs::writeFile(schemaPath, schema); !s) {
      std::fprintf(stderr, "vask_bench: %s\n", s.error().message().c_str());
      return false;
    }
  }
  run.size = spec.sizeLabel(units);
  std::fprintf(stderr, "hostile input: %s, %s ...\n", spec.name.c_str(), run.size.c_str());
  std::vector<double> times;
  for (int rep = 0; rep < setup.reps; ++rep) {
    // The last element names the registry's package, so it must be a Go name.
    const std::string out = (work / ("db" + std::to_string(rep))).string();
    ::sync();
    const ChildRun child = runChild(setup.launcher, {setup.vaskPath, "-o", out, schemaPath});
    const long entries = entriesOf(out);
    const long wantEntries = spec.outEntries(units);
    stdfs::remove_all(out, ec);
    if (child.status != spec.status || entries != wantEntries) {
      std::fprintf(stderr, "vask_bench: %s, %s: exit status %d and %ld output entries, want %d and %ld\n",
                   spec.name.c_str(), run.size.c_str(), child.status, entries, spec.status, wantEntries);
      return false;
    }
    times.push_back(child.seconds);
    run.peakRssMiB = std::max(run.peakRssMiB, child.peakRssMiB);
  }
  run.status = spec.status;
  run.runs = setup.reps;
  run.seconds = median(times);
  stdfs::remove_all(work, ec);
  return true;
}

}  // namespace

std::optional<std::vector<HostileCase>> runHostileCases(const HostileSetup& setup) {
  std::vector<HostileCase> cases;
  for (const CaseSpec& spec : caseSpecs(setup.scale)) {
    if (spec.name.find(setup.filter) == std::string::npos) continue;
    HostileCase c;
    c.name = spec.name;
    if (!measure(setup, spec, spec.smallUnits, c.small) || !measure(setup, spec, 4 * spec.smallUnits, c.large)) {
      return std::nullopt;
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace vask::bench
