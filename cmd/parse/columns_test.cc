// Splitting a column list and keeping its column definitions.
#include <gtest/gtest.h>

#include <string>

#include "cmd/parse/parse_internal.h"
#include "cmd/parse/test_dump.h"

namespace vask {
namespace {

using testing::dumpColumns;

TEST(ParseColumns, TrimsUnicodeWhiteSpace) {
  struct Case {
    const char* name;
    std::string_view list;
    std::string_view want;
  } cases[] = {
      {"ASCII blanks and vertical tab", "\v\t id int \f\r", "id:int"},
      {"NEL, no-break space and ideographic space around the piece", "\xC2\x85\xC2\xA0id int\xE3\x80\x80", "id:int"},
      {"en quad after the separating blank", "id \xE2\x80\x80int", "id:int"},
      {"no-break space is not a separating blank", "id\xC2\xA0int", ""},
      {"vertical tab is not a separating blank", "id\vint", ""},
      {"zero width space is not trimmed", "\xE2\x80\x8Bid int,name text\xE2\x80\x8B", "name:text\xE2\x80\x8B"},
      {"line feed inside a piece fails the column pattern", "id int\nNOT NULL,x int", "x:int"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dumpColumns(parseColumns(c.list)), c.want);
  }
}

TEST(ParseColumns, ReplacesEachInvalidByte) {
  // E2 82 is a truncated sequence (two characters), ED A0 80 a surrogate
  // (three), C0 80 an overlong NUL (two) and F4 90 80 80 beyond U+10FFFF.
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(dumpColumns(parseColumns("a x\xE2\x82,b y\xED\xA0\x80,c \xC0\x80,d \xF4\x90\x80\x80")),
            "a:x" + fffd + fffd + "|b:y" + fffd + fffd + fffd + "|c:" + fffd + fffd + "|d:" + fffd + fffd + fffd +
                fffd);
  // An invalid byte is neither a word nor white space in the column pattern.
  EXPECT_EQ(dumpColumns(parseColumns("a\xFF int, b\xFFint")), "");
  // Invalid bytes still split where the other characters say so.
  EXPECT_EQ(dumpColumns(parseColumns("a \xFF(1,2)\xFF,b int")), "a:" + fffd + "(1,2)" + fffd + "|b:int");
}

TEST(ParseColumns, ManyColumnsKeepTheirOrder) {
  std::string list;
  std::string want;
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    list.append("c").append(n).append(" int DEFAULT (").append(n).append(",").append(n).append("),\n");
    if (!want.empty()) want += '|';
    want.append("c").append(n).append(":int DEFAULT (").append(n).append(",").append(n).append(")");
  }
  EXPECT_EQ(dumpColumns(parseColumns(list)), want);
}

TEST(HasSkipPrefix, UpperCasesBySimpleMapping) {
  struct Case {
    std::string_view piece;
    bool want;
  } cases[] = {
      {"PRIMARY KEY (id)", true},
      {"primary key(id)", true},
      {"PRIMARY  KEY (id)", false},
      {"primary_key int", false},
      {"Unique Key u (a)", true},
      {"UNIQUE (a)", false},
      {"foreign keys", true},
      {"foreign_key_id int", false},
      {"keyword text", true},
      {"KEY", true},
      {"KE", false},
      {"indexed_at date", true},
      {"constraints text", true},
      {"`key` int", false},
      {"\xC4\xB1ndex i (a)", true},   // U+0131 dotless i upper-cases to I
      {"con\xC5\xBFtraint c", true},  // U+017F long s upper-cases to S
      {"\xC4\xB0ndex i (a)", false},  // U+0130 is already upper case and not I
      {"prımary key (id)", true},
      {"", false},
      {"\xFF"
       "KEY",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    EXPECT_EQ(hasSkipPrefix(c.piece), c.want);
  }
}

}  // namespace
}  // namespace vask
