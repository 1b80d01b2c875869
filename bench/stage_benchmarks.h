// The in-process stage figures, on Google Benchmark: the schema reader, the
// formatter, the quoting routine and a whole generate() call.
#pragma once

#include <cstddef>
#include <string>

namespace vask::bench {

struct StageSizes {
  size_t tables = 10000;            // the normal dumps for the reader
  size_t formatTables = 1000;       // column files formatted per iteration
  size_t generateTables = 1000;     // tables of the schema given to generate()
  size_t longLineBytes = 10 << 20;  // the one long line
  size_t wideColumns = 100000;      // columns of the one wide statement
  size_t hugeBytes = 100 << 20;     // the large dump, read in one piece
};

// Builds the inputs and registers the benchmarks under the names that
// stageName() gives. workDir receives the schema and the output trees of
// the generate() benchmark.
void registerStageBenchmarks(const StageSizes& sizes, const std::string& workDir);

}  // namespace vask::bench
