// Whole-reader cases: schema text in, tables and columns (or the error) out.
#include "cmd/parse/parse.h"

#include <gtest/gtest.h>

#include <string>

#include "cmd/parse/test_dump.h"

namespace vask {
namespace {

using testing::dumpResult;

// Spelled out instead of built from kNoTableMessage, so a change to the message there fails these
// cases.
constexpr const char* kError = "error: no CREATE TABLE statement found";

// The views point at string literals, which outlive every run. A text stops at its first NUL byte,
// because the view is built from a plain literal, so a case cannot contain one.
struct Case {
  const char* name;
  std::string_view schema;
  // Each table reads qualifier.table(name:type|name:type), with the qualifier and its dot left out
  // when empty. Tables are joined by a line feed, and a result without tables is the empty text,
  // which differs from kError.
  std::string_view want;  // dumpResult form
};

// The pointer pair lets every test pass an array of its own length. EXPECT_EQ lets the remaining
// cases run after a mismatch, and the trace puts the case name into the failure message.
void runCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    EXPECT_EQ(dumpResult(parse(c->schema)), c->want);
  }
}

// These cases pin which lines are gathered and when a statement closes. In the glued case the open
// text grows to "CREATE TABLE a (  id intCREATE TABLE b (  x int);", because the second start line
// is appended without resetting anything. The only ")" followed by ";" is the last one, so the
// second head becomes part of the type of id.
TEST(Parse, CollectsStatementsLineByLine) {
  // The TABLESPACE line opens a statement because only the leading bytes are compared. Its own
  // semicolon is not looked for, so the next statement is glued on, and the pattern then skips to
  // the CREATE TABLE that has white space after TABLE.
  const Case cases[] = {
      {"empty content", "", ""},
      {"only a line feed", "\n", ""},
      {"lower-case start", "create table a (\n  id int\n);\n", ""},
      {"indented start", " CREATE TABLE a (\n  id int\n);\n", ""},
      {"byte-order mark before the start",
       "\xEF\xBB\xBF"
       "CREATE TABLE a (\n  id int\n);\n",
       ""},
      {"plain statement", "CREATE TABLE users (\n  id int,\n  email text NOT NULL\n);\n",
       "users(id:int|email:text NOT NULL)"},
      {"last line without line feed", "CREATE TABLE a (\n  id int\n);", "a(id:int)"},
      {"lines outside statements are ignored",
       "SET x = 1;\n-- CREATE TABLE\nDROP TABLE a;\nCREATE TABLE a (\n  id int\n);\nSELECT 1;\n", "a(id:int)"},
      {"whole statement on the start line stays open", "CREATE TABLE a (id int);\n", ""},
      {"whole statement on the start line closed by a later line", "CREATE TABLE a (id int);\n\nSELECT 1;\n",
       "a(id:int)"},
      {"two start lines glued, earliest match counts",
       "CREATE TABLE a (id int);\nCREATE TABLE b (x int);\nSET y = 2;\n", "a(id:int)"},
      {"start line glued to an open statement", "CREATE TABLE a (\n  id int\nCREATE TABLE b (\n  x int\n);\n",
       "a(id:intCREATE TABLE b (  x int)"},
      {"statement open at the end is dropped", "CREATE TABLE a (\n  id int\n);\nCREATE TABLE b (\n  x int\n",
       "a(id:int)"},
      {"TABLESPACE line is a start line",
       "CREATE TABLESPACE ts ADD DATAFILE 'ts.ibd';\nCREATE TABLE a (\n  id int\n);\n", "a(id:int)"},
      {"name on the line after the start is glued to TABLE", "CREATE TABLE\nusers (\n  id int\n);\n", kError},
      {"CRLF keeps a carriage return between TABLE and the name", "CREATE TABLE\r\nusers (\r\n  id int\r\n);\r\n",
       "users(id:int)"},
      {"CRLF one definition per line", "CREATE TABLE a (\r\n  id int,\r\n  name text\r\n);\r\n",
       "a(id:int|name:text)"},
      {"CRLF definition over two lines", "CREATE TABLE a (\r\n  id int\r\n    NOT NULL,\r\n  x int\r\n);\r\n",
       "a(id:int\r    NOT NULL|x:int)"},
      {"same table twice", "CREATE TABLE a (\n  id int\n);\nCREATE TABLE a (\n  id int,\n  id text\n);\n",
       "a(id:int)\na(id:int|id:text)"},
  };
  runCases(std::begin(cases), std::end(cases));
}

// parse returns at the first closed statement that does not match, so tables already collected are
// lost and later lines stay unread. That differs from a schema without a closed statement, which
// succeeds with no tables.
TEST(Parse, FailureDiscardsEverything) {
  // A semicolon anywhere on a later line closes the statement. With DEFAULT ';' the matched text
  // is only "CREATE TABLE a (  sep text DEFAULT ';',", which has no closing parenthesis. In the
  // first case the blank is at fault: white space after the parenthesis is accepted only before
  // ENGINE.
  const Case cases[] = {
      {"blank before the semicolon", "CREATE TABLE a (\n  id int\n) ;\n", kError},
      {"earlier tables are discarded",
       "CREATE TABLE a (\n  id int\n);\nCREATE TABLE b (\n  x int\n) ;\nCREATE TABLE c (\n  y int\n);\n", kError},
      {"later lines are not looked at", "CREATE TABLE \"a\" (\n  id int\n);\nCREATE TABLE b (\n  x int\n);\n",
       kError},
      {"semicolon in a quoted default closes early", "CREATE TABLE a (\n  sep text DEFAULT ';',\n  id int\n);\n",
       kError},
      {"semicolon in a comment closes early", "CREATE TABLE a (\n  id int -- one; two\n);\n", kError},
      {"two dots in the name", "CREATE TABLE a.b.c (\n  id int\n);\n", kError},
      {"invalid byte in the name", "CREATE TABLE a\xFF (\n  id int\n);\n", kError},
  };
  runCases(std::begin(cases), std::end(cases));
}

// For the PARTITION clause the glued text has ")PARTITION" after the date column. That parenthesis
// starts no tail, so the list runs on to the one before the semicolon and the type of d becomes
// "date)PARTITION BY RANGE (d". The last parenthesis in the wanted text belongs to the dump form.
TEST(Parse, TablePatternQuirks) {
  // Some literals are split after a byte escape because \x takes every hexadecimal digit that
  // follows: without the split, the e of "elvin" would be read as part of the escape.
  const Case cases[] = {
      {"backticks around qualifier and name", "CREATE TABLE `s`.`t` (\n  `id` int\n);\n", "s.t(id:int)"},
      {"lone backticks", "CREATE TABLE `t (\n  `id int,\n  name` text\n);\n", "t(id:int|name:text)"},
      {"qualified name", "CREATE TABLE public.users (\n  id integer\n);\n", "public.users(id:integer)"},
      {"IF NOT EXISTS in any case", "CREATE TABLE if Not exists t (\n  id int\n);\n", "t(id:int)"},
      {"ENGINE clause in any case", "CREATE TABLE t (\n  id int\n) engine=InnoDB DEFAULT CHARSET=utf8mb4;\n",
       "t(id:int)"},
      {"ENGINE right after the parenthesis", "CREATE TABLE t (\n  id int\n)ENGINE=MyISAM;\n", "t(id:int)"},
      {"other clause runs the list on", "CREATE TABLE p (\n  id int,\n  d date\n)\nPARTITION BY RANGE (d);\n",
       "p(id:int|d:date)PARTITION BY RANGE (d)"},
      {"empty column list", "CREATE TABLE t (\n);\n", "t()"},
      {"U+212A and U+017F are word characters in the table pattern",
       "CREATE TABLE \xC5\xBF.\xE2\x84\xAA"
       "elvin (\n  id int\n);\n",
       "\xC5\xBF.\xE2\x84\xAA"
       "elvin(id:int)"},
      {"U+017F folds into the S of EXISTS", "CREATE TABLE IF NOT EXI\xC5\xBFTS t (\n  id int\n);\n", "t(id:int)"},
      {"invalid byte in the ENGINE clause is any character",
       "CREATE TABLE t (\n  id int\n) ENGINE=InnoDB COMMENT='\xFF';\n", "t(id:int)"},
      {"multi-byte character split over two lines is whole again",
       "CREATE TABLE t (\n  name text DEFAULT 'caf\xC3\n\xA9'\n);\n", "t(name:text DEFAULT 'caf\xC3\xA9')"},
  };
  runCases(std::begin(cases), std::end(cases));
}

// Line feeds are gone before the list is split, so a "--" comment has no end. In the first case
// the pieces are "id int", "-- the key  name text" and "age int". The middle one starts with the
// comment, so name is lost with it.
TEST(Parse, ColumnListQuirks) {
  // Skipped definitions are recognised by their upper-cased beginning, not by whole words: key_id
  // begins with KEY and is dropped, while primary_key has an underscore where PRIMARY KEY has a
  // blank and is kept. In the last case the six bytes form no valid sequence, so six replacement
  // characters are wanted, one for each byte.
  const Case cases[] = {
      {"comment behind a comma drops the next definition",
       "CREATE TABLE t (\n  id int, -- the key\n  name text,\n  age int\n);\n", "t(id:int|age:int)"},
      {"comment on its own line drops the next definition",
       "CREATE TABLE t (\n  id int,\n  -- names\n  name text\n);\n", "t(id:int)"},
      {"comment behind the last definition ends its type", "CREATE TABLE t (\n  id int,\n  age int -- years\n);\n",
       "t(id:int|age:int -- years)"},
      {"comment on its own line after the last definition", "CREATE TABLE t (\n  id int\n  -- done\n);\n",
       "t(id:int  -- done)"},
      {"apostrophe in a comment flips the quote flag",
       "CREATE TABLE t (\n  id int, -- it's\n  name text,\n  age int\n);\n", "t(id:int)"},
      {"nested parentheses stay in their definition",
       "CREATE TABLE t (\n  amount numeric(10,2) NOT NULL,\n  at timestamp DEFAULT (now())\n);\n",
       "t(amount:numeric(10,2) NOT NULL|at:timestamp DEFAULT (now()))"},
      {"UNIQUE and CHECK with a blank become columns",
       "CREATE TABLE t (\n  a int,\n  UNIQUE (a),\n  CHECK (a > 0),\n  UNIQUE(a),\n  CHECK(a > 0)\n);\n",
       "t(a:int|UNIQUE:(a)|CHECK:(a > 0))"},
      {"key, index and constraint definitions are dropped",
       "CREATE TABLE t (\n  a int,\n  PRIMARY KEY (a),\n  unique key u (a),\n  Foreign Key (a) REFERENCES b (a),\n"
       "  KEY k (a),\n  index i (a),\n  constraint c CHECK (a > 0)\n);\n",
       "t(a:int)"},
      {"names with a skip prefix are dropped",
       "CREATE TABLE t (\n  key_id int,\n  keyword text,\n  Index int,\n  indexed_at date,\n  constraints text,\n"
       "  primary_key int,\n  unique_key int,\n  foreign_key_id int\n);\n",
       "t(primary_key:int|unique_key:int|foreign_key_id:int)"},
      {"two blanks in PRIMARY KEY", "CREATE TABLE t (\n  id int,\n  PRIMARY  KEY (id)\n);\n",
       "t(id:int|PRIMARY:KEY (id))"},
      {"column name in double quotes drops that column", "CREATE TABLE t (\n  \"id\" int,\n  name text\n);\n",
       "t(name:text)"},
      {"name alone and empty pieces are dropped", "CREATE TABLE t (\n  id,\n  ,\n  name text,\n);\n", "t(name:text)"},
      {"double quote between single quotes swallows the rest",
       "CREATE TABLE t (\n  a text DEFAULT '\"',\n  b int,\n  c int\n);\n", "t(a:text DEFAULT '\"',  b int,  c int)"},
      {"parenthesis in a quoted default swallows the rest", "CREATE TABLE t (\n  a text DEFAULT '(',\n  b int\n);\n",
       "t(a:text DEFAULT '(',  b int)"},
      {"stray closing parenthesis makes the depth negative",
       "CREATE TABLE t (\n  a text DEFAULT ')',\n  b int,\n  c int\n) ENGINE=x;\n",
       "t(a:text DEFAULT ')',  b int,  c int)"},
      {"doubled quote flips twice", "CREATE TABLE t (\n  a text DEFAULT 'it''s',\n  b int\n);\n",
       "t(a:text DEFAULT 'it''s'|b:int)"},
      {"quote behind a backslash flips once", "CREATE TABLE t (\n  a text DEFAULT 'it\\'s',\n  b int\n);\n",
       "t(a:text DEFAULT 'it\\'s',  b int)"},
      {"U+212A and U+017F are no word characters in the column pattern",
       "CREATE TABLE t (\n  \xE2\x84\xAA"
       "elvin int,\n  \xC5\xBFize int,\n  id int\n);\n",
       "t(id:int)"},
      {"invalid bytes become U+FFFD each", "CREATE TABLE t (\n  a text DEFAULT '\xFF\xE2\x82\xED\xA0\x80'\n);\n",
       "t(a:text DEFAULT '\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD')"},
  };
  runCases(std::begin(cases), std::end(cases));
}

// The records are copies: nothing in them points into the schema text.
TEST(Parse, RecordsOwnTheirTexts) {
  std::string schema = "CREATE TABLE s.t (\n  id int\n);\n";
  Result<std::vector<TableInfo>> tables = parse(schema);
  // The new text has the same length, so it overwrites the old bytes in place. A record that still
  // pointed into schema would now show x characters in the dump below.
  schema.assign(schema.size(), 'x');
  ASSERT_TRUE(tables);
  EXPECT_EQ(testing::dumpResult(tables), "s.t(id:int)");
}

}  // namespace
}  // namespace vask
