// The benchmark's figures are only worth something when its schemas read as
// intended: every table and column found, the same bytes for the same seed.
#include "bench/schema_gen.h"

#include <gtest/gtest.h>

#include "cmd/parse/parse.h"

namespace vask::bench {
namespace {

TEST(SchemaGen, ReaderFindsEveryTableAndColumnInBothStyles) {
  struct Case {
    DumpStyle style;
    size_t tables, columns;
  };
  // The last two cases are the extremes of shape: 100 columns in a single table, and one column
  // per table, where the id column is all that is left.
  for (const Case& c : {Case{DumpStyle::kMysql, 40, 12}, Case{DumpStyle::kPostgres, 40, 12},
                        Case{DumpStyle::kMysql, 1, 100}, Case{DumpStyle::kPostgres, 3, 1}}) {
    const std::string schema = generateSchema({.style = c.style, .tables = c.tables, .columns = c.columns});
    const Result<std::vector<TableInfo>> tables = parse(schema);
    // ASSERT leaves the test here, since reading the list out of a failed result below would be
    // invalid.
    ASSERT_TRUE(tables.has_value()) << tables.error().message();
    ASSERT_EQ(tables->size(), c.tables);
    for (const TableInfo& t : *tables) {
      EXPECT_EQ(t.Columns.size(), c.columns) << t.Table;
      // The pg_dump style qualifies its table names, so the reader reports a schema; the mysqldump
      // style has none to report.
      EXPECT_EQ(t.Schema, c.style == DumpStyle::kPostgres ? "public" : "") << t.Table;
    }
  }
}

TEST(SchemaGen, SameSeedSameBytesOtherSeedOtherBytes) {
  EXPECT_EQ(generateSchema({.tables = 20, .seed = 7}), generateSchema({.tables = 20, .seed = 7}));
  EXPECT_NE(generateSchema({.tables = 20, .seed = 7}), generateSchema({.tables = 20, .seed = 8}));
}

TEST(SchemaGen, SizeTargetsAreReached) {
  const std::string big = generateSchema({.tables = 1, .minBytes = 1 << 20});
  EXPECT_GE(big.size(), size_t{1} << 20);
  // The upper bound checks that generation stops soon after the target: 1,048,576 bytes asked for,
  // fewer than 4,096 over.
  EXPECT_LT(big.size(), (size_t{1} << 20) + 4096);

  const std::string line = generateLongLineSchema(1 << 20, 1);
  size_t longest = 0;
  for (size_t begin = 0; begin < line.size();) {
    // After the last newline find returns npos, which min cuts to the size; begin then passes the
    // end and the loop stops.
    const size_t end = std::min(line.find('\n', begin), line.size());
    longest = std::max(longest, end - begin);
    begin = end + 1;
  }
  EXPECT_GE(longest, size_t{1} << 20);
  const Result<std::vector<TableInfo>> tables = parse(line);
  ASSERT_TRUE(tables.has_value());
  ASSERT_EQ(tables->size(), 1u);
  ASSERT_EQ((*tables)[0].Columns.size(), 3u);
  // Column 1 is the enum, and its type text alone must reach 1 MiB, not just the line around it.
  EXPECT_GE((*tables)[0].Columns[1].Type.size(), size_t{1} << 20);
}

}  // namespace
}  // namespace vask::bench
