/*
 * Generates schema dumps and the texts derived from them once, then registers benchmark functions
 * that read them through pointers into static storage. The reader benchmarks take the dumps as
 * they are. buildTexts parses MySQL dumps into unformatted Go files for the formatter and type
 * texts for the quoting routine. The generate() benchmark works on disk instead, from a schema
 * file to trees below the work directory. A failing call marks its own benchmark with the error
 * message.
 */
#include "bench/stage_benchmarks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "base/fs.h"
#include "base/text.h"
#include "bench/schema_gen.h"
#include "cmd/generate/column_file.h"
#include "cmd/generate/generate.h"
#include "cmd/generate/header_line.h"
#include "cmd/generate/naming.h"
#include "cmd/generate/registry_file.h"
#include "cmd/parse/parse.h"
#include "cmd/version/build_settings.h"
#include "goformat/format.h"

namespace vask::bench {
namespace {

// The inputs live for the whole process: Google Benchmark runs the
// registered closures after registration returns.
struct Inputs {
  std::string mysql, postgres, longLine, wide, huge;
  std::vector<std::string> columnFiles;  // unformatted texts
  std::string registry;                  // unformatted text
  std::string longLineColumnFile;        // unformatted text
  // One entry per column of the parsed mysql dump, repeats included.
  std::vector<std::string> typeTexts;
  std::string nonAscii;
  std::string generateSchemaPath;
  std::string generateOutRoot;
};

// A failed parse gives an empty list, and whatever is built from it is then empty too. The move is
// needed because *tables is an lvalue, which would be copied out of the Result otherwise.
std::vector<TableInfo> mustParse(const std::string& schema) {
  Result<std::vector<TableInfo>> tables = parse(schema);
  if (!tables) return {};
  return std::move(*tables);
}

// Needs in.mysql and in.longLine filled beforehand, since it parses both.
void buildTexts(Inputs& in, const StageSizes& sizes) {
  const std::string header = headerLine(kGeneratorPackagePath, "v1.0.0", 0);
  TitleCaser caser;
  // A separate dump, so that the number of column files follows formatTables and not the size of
  // the reader's dump.
  const std::vector<TableInfo> few =
      mustParse(generateSchema({.style = DumpStyle::kMysql, .tables = sizes.formatTables, .seed = 2}));
  for (const TableInfo& t : few) {
    const std::string id = identifier(pluralToSingular(t.Table), caser);
    in.columnFiles.push_back(columnFileText(header, text::toLower(id), kImportPath, t.Table, t.Columns, caser));
  }
  // The registry covers the tables of the full mysql dump, not just those that got a column file.
  // finish() is called on an rvalue, so the builder must not be used after it.
  RegistryText registry(header, "db", kImportPath);
  for (const TableInfo& t : mustParse(in.mysql)) {
    registry.addTable(identifier(pluralToSingular(t.Table), caser), t.Table, t.Columns.size());
    for (const Column& c : t.Columns) in.typeTexts.push_back(c.Type);
  }
  in.registry = std::move(registry).finish();
  for (const TableInfo& t : mustParse(in.longLine)) {
    in.longLineColumnFile = columnFileText(header, "workflowstate", kImportPath, t.Table, t.Columns, caser);
  }
  // Accents, a no-break space, CJK, an emoji, a tab and a quote: every
  // branch of the quoting routine but the invalid byte.
  const std::string_view mixed = "caf\xC3\xA9 \xC2\xA0\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\t\"x\" ";
  while (in.nonAscii.size() < (1 << 20)) in.nonAscii.append(mixed);
}

int64_t totalSize(const std::vector<std::string>& texts) {
  int64_t n = 0;
  for (const std::string& t : texts) n += static_cast<int64_t>(t.size());
  return n;
}

// Fails the benchmark with the message.
void skipWithError(benchmark::State& state, const std::string& message) {
  // NOLINTNEXTLINE(readability-redundant-string-cstr): Google Benchmark 1.7 takes a C string, 1.9 a string
  state.SkipWithError(message.c_str());
}

void readerBenchmark(benchmark::State& state, const std::string* schema) {
  for (auto _ : state) {
    Result<std::vector<TableInfo>> tables = parse(*schema);
    if (!tables) {
      // Marking the error does not leave the loop; the break has to.
      skipWithError(state, tables.error().message());
      break;
    }
    benchmark::DoNotOptimize(tables->data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(schema->size()));
}

// One iteration formats the whole list, so the time per call is that of all texts together and the
// byte count is their total size.
void formatterBenchmark(benchmark::State& state, const std::vector<std::string>* texts) {
  for (auto _ : state) {
    for (const std::string& t : *texts) {
      Result<std::string> out = goformat::format(t);
      if (!out) {
        skipWithError(state, out.error().message());
        // A break would leave only the inner loop and go on with the next iteration.
        return;
      }
      benchmark::DoNotOptimize(out->data());
    }
  }
  state.SetBytesProcessed(state.iterations() * totalSize(*texts));
}

void quoteBenchmark(benchmark::State& state, const std::vector<std::string>* texts) {
  // Kept across iterations: clear() leaves the capacity in place, so once the buffer has grown,
  // the timing is of quoting rather than of allocation.
  std::string out;
  for (auto _ : state) {
    for (const std::string& t : *texts) {
      out.clear();
      text::appendGoQuoted(out, t);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * totalSize(*texts));
}

// Times generate() alone: removing trees happens while the clock is paused. No bytes are counted,
// so this benchmark yields a time but no rate.
void generateBenchmark(benchmark::State& state, const Inputs* in) {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Counts db0, db1, ... and starts again at db0 whenever the function is entered, hence the
    // removal before the call as well as after it.
    const std::string out = (stdfs::path(in->generateOutRoot) / ("db" + std::to_string(run++))).string();
    stdfs::remove_all(out, ec);
    state.ResumeTiming();
    const Status s = generate(in->generateSchemaPath, out);
    state.PauseTiming();
    stdfs::remove_all(out, ec);
    if (!s) {
      skipWithError(state, s.error().message());
      break;
    }
    state.ResumeTiming();
  }
}

// Milliseconds, and the fastest repetition besides the median: on a shared
// machine the minimum shows the cost of the code itself best.
void configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace

// Meant for one call per process: a second would append to the same column files and type texts,
// while the static vectors further down would keep their first contents.
void registerStageBenchmarks(const StageSizes& sizes, const std::string& workDir) {
  static Inputs in;
  in.mysql = generateSchema({.style = DumpStyle::kMysql, .tables = sizes.tables});
  in.postgres = generateSchema({.style = DumpStyle::kPostgres, .tables = sizes.tables});
  in.longLine = generateLongLineSchema(sizes.longLineBytes, 1);
  in.wide = generateSchema({.style = DumpStyle::kMysql, .tables = 1, .columns = sizes.wideColumns});
  in.huge = generateSchema({.style = DumpStyle::kMysql, .tables = 1, .minBytes = sizes.hugeBytes});
  // Only after the dumps are generated, as it parses two of them.
  buildTexts(in, sizes);

  in.generateOutRoot = workDir + "/generate";
  in.generateSchemaPath = workDir + "/generate-schema.sql";
  std::error_code ec;
  // Creates workDir as well, as the parent, which the schema file written next needs.
  std::filesystem::create_directories(in.generateOutRoot, ec);
  (void)fs::writeFile(in.generateSchemaPath,
                      generateSchema({.style = DumpStyle::kMysql, .tables = sizes.generateTables, .seed = 3}));

  // The names are also the keys by which the summary looks up its figures, so a renamed benchmark
  // must be renamed there too.
  configure(benchmark::RegisterBenchmark("reader/mysqldump", readerBenchmark, &in.mysql));
  configure(benchmark::RegisterBenchmark("reader/pg_dump", readerBenchmark, &in.postgres));
  configure(benchmark::RegisterBenchmark("reader/long_line", readerBenchmark, &in.longLine));
  configure(benchmark::RegisterBenchmark("reader/wide_statement", readerBenchmark, &in.wide));
  configure(benchmark::RegisterBenchmark("reader/huge_schema", readerBenchmark, &in.huge));

  // The formatter benchmark takes a list, so each single text is wrapped in a list of one. They
  // are static because the benchmarks run after this function has returned.
  static std::vector<std::string> registry{in.registry}, longLine{in.longLineColumnFile};
  configure(benchmark::RegisterBenchmark("formatter/column_files", formatterBenchmark, &in.columnFiles));
  configure(benchmark::RegisterBenchmark("formatter/registry", formatterBenchmark, &registry));
  configure(benchmark::RegisterBenchmark("formatter/long_line", formatterBenchmark, &longLine));

  static std::vector<std::string> nonAscii{in.nonAscii};
  configure(benchmark::RegisterBenchmark("quote/type_texts", quoteBenchmark, &in.typeTexts));
  configure(benchmark::RegisterBenchmark("quote/non_ascii", quoteBenchmark, &nonAscii));

  configure(benchmark::RegisterBenchmark("generate/fresh_dir", generateBenchmark, &in));
}

}  // namespace vask::bench
