// Matching statement texts against the table pattern.
#include "cmd/parse/table_pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/parse/parse_internal.h"
#include "cmd/parse/test_dump.h"

namespace vask {
namespace {

// "schema|table|columns", or "no match".
std::string show(const std::optional<TableMatch>& m) {
  // This cannot be mistaken for a match, since a match prints two bars.
  if (!m) return "no match";
  // A missing qualifier leaves nothing before the first bar, as in "|t|a".
  return std::string(m->schema) + "|" + std::string(m->table) + "|" + std::string(m->columns);
}

// Two rules of the search are easy to mix up. A head that cannot reach its parenthesis is passed
// over, so "a b (x)" yields to table c. A head that does reach it is kept even when its list must
// run on: in "a (x) ; CREATE TABLE c (y);" the blank before the first semicolon rules out that
// parenthesis, and the list ends only after y.
TEST(MatchTable, FindsTheGroups) {
  struct Case {
    const char* name;
    std::string_view statement;
    std::string_view want;
  } cases[] = {
      {"plain", "CREATE TABLE t (id int);", "|t|id int"},
      {"search is not anchored", "-- x\tcreate table t(a);", "|t|a"},
      {"earliest place where the whole pattern matches", "CREATE TABLE a (x;CREATE TABLE b (y);",
       "|a|x;CREATE TABLE b (y"},
      {"a head that fails is skipped", "CREATE TABLE a b (x); CREATE TABLE c (y);", "|c|y"},
      {"the earliest head wins even if its list runs on", "CREATE TABLE a (x) ; CREATE TABLE c (y);",
       "|a|x) ; CREATE TABLE c (y"},
      {"parentheses not followed by a semicolon do not end the list", "CREATE TABLE t (a (1), b) x);",
       "|t|a (1), b) x"},
      {"ENGINE clause stops at the first semicolon", "CREATE TABLE t (a) ENGINE=x; b);", "|t|a"},
      {"ENGINE clause cannot cross a line feed", "CREATE TABLE t (a) ENGINE=x\n; b);", "|t|a) ENGINE=x\n; b"},
      {"white space of the pattern is ASCII", "CREATE\vTABLE t (a);", "no match"},
      {"carriage return and form feed are white space", "CREATE\r\fTABLE\rt\r(a);", "|t|a"},
      {"qualifier and backticks", "CREATE TABLE IF NOT EXISTS `s`.`t` (a);", "s|t|a"},
      {"IF NOT EXISTS as a table name", "CREATE TABLE IF (a);", "|IF|a"},
      {"name in double quotes", "CREATE TABLE \"t\" (a);", "no match"},
      {"Kelvin sign and long s", "CREATE TABLE \xE2\x84\xAA.\xC5\xBF (a);", "\xE2\x84\xAA|\xC5\xBF|a"},
      {"other non-ASCII letters are no word characters", "CREATE TABLE \xC3\xA9t\xC3\xA9 (a);", "no match"},
      {"groups keep invalid bytes", "CREATE TABLE t (a \xFF\xC3);", "|t|a \xFF\xC3"},
      {"invalid byte between list and semicolon", "CREATE TABLE t (a)\xFF;", "no match"},
      {"invalid byte as the first character of the list", "CREATE TABLE t (\xFF);", "|t|\xFF"},
      {"invalid byte in the ENGINE clause", "CREATE TABLE t (a) ENGINE\xFF;", "|t|a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(show(matchTable(c.statement)), c.want);
    // The same literal is checked against the whole pattern, which the tests below use as their
    // reference.
    EXPECT_EQ(show(matchTableWithWholePattern(c.statement)), c.want);
  }
}

TEST(ParseTableStmt, BuildsTheRecordOrFails) {
  EXPECT_EQ(testing::dumpResult(parseTableStmt("CREATE TABLE public.t (\n  id int,\n  PRIMARY KEY (id)\n);")),
            "public.t(id:int)");
  Result<TableInfo> failed = parseTableStmt("CREATE TABLE t (id int) ;");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), kNoTableMessage);
  // The failure is created from the message alone and wraps no other error.
  EXPECT_EQ(failed.error().cause(), nullptr);
}

// Statement texts put together from pieces of the pattern's parts and from
// characters that steer it, so that matches, near misses, failing heads and
// glued statements all come up.
std::string randomStatement(std::mt19937& rng) {
  using Choices = std::vector<std::string_view>;
  // The "#" is also the byte that replaces invalid ones during matching, so real and substituted
  // ones can meet in one text.
  static const Choices kJunk = {
      "CREATE TABLE",
      "TABLE ",
      "(",
      ")",
      ";",
      ");",
      ",",
      "'",
      "\"",
      " ",
      "\n",
      "x",
      "\xFF",
      "\xE2\x82",
      "#",
      "ENGINE",
      "id int",
      ") ENGINE=x;",
      "CREATE TABLE t (a);",
  };
  static const Choices kCreate = {"CREATE TABLE ",  "create\ttable\r", "CREATE  TABLE\n",
                                  "CREATE TABLEX ", "CREATE\vTABLE ",  "CREATE TABLE"};
  // The empty choice is listed twice to make a plain name more frequent.
  static const Choices kIfNotExists = {"", "", "IF NOT EXISTS ", "if not exi\xC5\xBFts ", "IF NOT EXISTS", "IF NOT "};
  static const Choices kName = {"a", "`a`", "`a", "a`", "s.t", "`s`.`t`", "\xE2\x84\xAA.\xC5\xBF", "a b", "\"t\"",
                                "a.b.c", "\xFF", "", "IF", "t\xC3\xA9",
                                // \u takes exactly four digits, where \x would swallow the b and the 9.
                                "`\xC5\xBF`.`\xE2\x84\xAA`", "a\u017Fb", "\xC3\xA9t", "a.`b", "`a`.b`", "a .b",
                                "\u212A9_"};
  // The empty choice leaves the head open, so a parenthesis from the list may complete it or the
  // head may fail.
  static const Choices kOpen = {"(", " (", "\t(", "", "((", " \xFF("};
  // "CREATE TABLE b (" puts a second head inside a list, where the earlier head must win if it
  // matched.
  static const Choices kList = {"id int",
                                ",",
                                "(",
                                ")",
                                "'",
                                "\"",
                                ";",
                                " ",
                                "\n",
                                "ENGINE",
                                "\xFF",
                                "\xED\xA0\x80",
                                "numeric(10,2)",
                                ") x",
                                "CREATE TABLE b (",
                                "#"};
  static const Choices kTail = {
      ")",           ");",         ") ENGINE=x;", ")ENGINE;", ") ;", ")\n;", ") engine\xFF;",
      ") ENGINE\n;", ") ENGINE=x", ")\xFF;",      ");;"};
  // Plain remainders are used because the output of mt19937 is fixed by the standard, while the
  // library's distributions may differ between implementations.
  const auto pick = [&rng](const Choices& c) { return c[rng() % c.size()]; };
  const auto repeat = [&](const Choices& c, size_t most, std::string& out) {
    // The count is drawn once, before any piece, and ranges from zero to most inclusive.
    for (size_t n = rng() % (most + 1); n > 0; --n) out += pick(c);
  };
  std::string s;
  repeat(kJunk, 2, s);
  for (size_t statements = 1 + rng() % 2; statements > 0; --statements) {
    s += pick(kCreate);
    s += pick(kIfNotExists);
    s += pick(kName);
    s += pick(kOpen);
    repeat(kList, 10, s);
    s += pick(kTail);
    repeat(kJunk, 3, s);
  }
  return s;
}

TEST(MatchTable, AgreesWithTheWholePattern) {
  std::mt19937 rng(20240601);
  size_t matched = 0;
  for (int i = 0; i < 50000; ++i) {
    const std::string statement = randomStatement(rng);
    const std::optional<TableMatch> fast = matchTable(statement);
    const std::optional<TableMatch> whole = matchTableWithWholePattern(statement);
    // The first disagreement ends the test and prints the statement with its unprintable bytes
    // escaped.
    ASSERT_EQ(show(fast), show(whole)) << "statement: " << ::testing::PrintToString(statement);
    if (!fast) continue;
    ++matched;
    // Same spans, not only the same bytes.
    ASSERT_EQ(fast->columns.data(), whole->columns.data());
    // The schema pointers are not compared: without a qualifier, matchTable returns a view of an
    // empty literal and the whole pattern a view with a null pointer.
    ASSERT_EQ(fast->table.data(), whole->table.data());
  }
  // Without this bound, a generator that hardly ever matched would still pass, with both sides
  // agreeing on "no match".
  EXPECT_GT(matched, 10000u);  // the generator must reach the interesting paths
}

TEST(MatchTable, AgreesWithTheWholePatternOnLongLists) {
  std::string statement = "CREATE TABLE `s`.`t` (";
  for (int i = 0; i < 20000; ++i) {
    // Neither parenthesis here can end the list, since one is followed by DEFAULT and the other by
    // an apostrophe. The scan must pass 40,000 of them before it reaches the real tail.
    statement += "c" + std::to_string(i) + " numeric(10,2) DEFAULT ')' ENGINE ";
    // Every thousandth item holds an invalid byte, 20 in all, so matching runs on the substituted
    // copy while the groups are cut from the original.
    statement += i % 1000 == 999 ? "\xFF, " : ", ";
  }
  statement += ") ENGINE=InnoDB COMMENT='x';";
  const std::optional<TableMatch> fast = matchTable(statement);
  ASSERT_TRUE(fast);
  EXPECT_EQ(show(fast), show(matchTableWithWholePattern(statement)));
  // The length is worked out without either matcher, so both stopping early at the same place
  // would still fail.
  EXPECT_EQ(fast->columns.size(), statement.size() - std::string_view("CREATE TABLE `s`.`t` (").size() -
                                      std::string_view(") ENGINE=InnoDB COMMENT='x';").size());
}

// Whole dumps glued into one statement text, from every start of a CREATE
// TABLE on: long texts with many parentheses, quotes and ENGINE clauses.
TEST(MatchTable, AgreesWithTheWholePatternOnGluedDumps) {
  for (const char* file : {"testdata/sakila.mariadb-dump.sql", "testdata/pagila.pg_dump.sql"}) {
    SCOPED_TRACE(file);
    // Binary mode keeps carriage returns, which count as white space in the pattern.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "run from cmd/parse";
    std::stringstream content;
    content << in.rdbuf();
    std::string glued;
    for (char ch : content.str()) {
      // Only line feeds are dropped, as parse does when it joins lines, but here the lines between
      // statements stay in too.
      if (ch != '\n') glued += ch;
    }
    size_t starts = 0;
    // Each round takes everything from one start to the end of the dump, so later statements
    // remain in the text as possible false ends.
    for (size_t at = glued.find("CREATE TABLE"); at != std::string::npos; at = glued.find("CREATE TABLE", at + 1)) {
      const std::string_view statement = std::string_view(glued).substr(at);
      ASSERT_EQ(show(matchTable(statement)), show(matchTableWithWholePattern(statement))) << "at " << at;
      ++starts;
    }
    // An empty or wrong file would otherwise pass without a single comparison.
    EXPECT_GT(starts, 10u);
  }
}

}  // namespace
}  // namespace vask
