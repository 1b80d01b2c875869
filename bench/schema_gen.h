// Deterministic schema dumps for the benchmarks: the same shape and seed
// always give the same bytes, so figures from different runs and machines
// measure the same input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vask::bench {

enum class DumpStyle {
  kMysql,     // mysqldump: backticks, KEY lines, an ENGINE clause
  kPostgres,  // pg_dump: schema-qualified names, ALTER TABLE and CREATE INDEX around
};

struct SchemaShape {
  DumpStyle style = DumpStyle::kMysql;
  size_t tables = 100;
  size_t columns = 12;  // kept columns per table, the id column included
  uint64_t seed = 1;
  // When set, tables are added past `tables` until the dump holds at least
  // this many bytes.
  size_t minBytes = 0;
};

// A whole dump with the framing its tool writes around the statements
// (comments, SET lines, sequences, indexes). Every table yields a valid Go
// package and identifiers, so vask runs through it without error.
std::string generateSchema(const SchemaShape& shape);

// A mysqldump of one table whose `state` column is an enum of values that
// fills one line of at least lineBytes bytes: one very long line and one
// very long Go comment and string literal.
std::string generateLongLineSchema(size_t lineBytes, uint64_t seed);

}  // namespace vask::bench
