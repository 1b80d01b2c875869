// Real dump-tool output read table by table and compared with golden dumps.
//
// The goldens were reviewed by hand against the reader's rules. After a
// deliberate change of behaviour, rewrite them from cmd/parse with
//   VASK_UPDATE_GOLDEN=1 ../../build-parse/cmd/parse/parse_test --gtest_filter='Corpus*'
// and review the diff before committing it.
#include "cmd/parse/parse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/parse/test_dump.h"

namespace vask {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The golden file is the long dumps of the tables, one after the other, each
// ending in an empty line.
std::vector<std::string> goldenTables(const std::string& golden) {
  std::vector<std::string> tables;
  size_t begin = 0;
  for (size_t end; (end = golden.find("\n\n", begin)) != std::string::npos; begin = end + 2) {
    tables.push_back(golden.substr(begin, end + 1 - begin));
  }
  return tables;
}

void checkAgainstGolden(const std::string& dump, size_t wantTables) {
  const std::string schemaPath = "testdata/" + dump + ".sql";
  const std::string goldenPath = "testdata/" + dump + ".golden";
  const std::string schema = readFile(schemaPath);
  ASSERT_FALSE(schema.empty()) << schemaPath << " not found; run from cmd/parse";
  const Result<std::vector<TableInfo>> tables = parse(schema);
  ASSERT_TRUE(tables) << tables.error().message();
  ASSERT_EQ(tables->size(), wantTables);

  if (std::getenv("VASK_UPDATE_GOLDEN") != nullptr) {
    std::ofstream out(goldenPath, std::ios::binary | std::ios::trunc);
    for (const TableInfo& t : *tables) out << testing::dumpTableLong(t) << "\n";
    GTEST_SKIP() << "rewrote " << goldenPath;
  }

  const std::vector<std::string> golden = goldenTables(readFile(goldenPath));
  ASSERT_EQ(golden.size(), tables->size()) << goldenPath << " is out of date (see the top of corpus_test.cc)";
  for (size_t i = 0; i < golden.size(); ++i) {
    SCOPED_TRACE((*tables)[i].Table);
    EXPECT_EQ(testing::dumpTableLong((*tables)[i]), golden[i]);
  }
}

TEST(Corpus, MariadbDump) { checkAgainstGolden("sakila.mariadb-dump", 16); }
TEST(Corpus, PgDump) { checkAgainstGolden("pagila.pg_dump", 70); }

}  // namespace
}  // namespace vask
