// How errors are counted and which one is reported: the rules of Go's
// parser and error list. Every message here is the one go/format gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goformat/error_list.h"
#include "goformat/format.h"

namespace vask::goformat {
namespace {

// n lines of "var xI = )" after the package clause: one error each.
std::string badLines(int n, const std::string& tail = "") {
  std::string s = "package p\n";
  for (int i = 0; i < n; ++i) s += "var x" + std::to_string(i) + " = )" + tail + "\n";
  return s;
}

TEST(ErrorReportTest, ErrorListSortsByPositionThenMessage) {
  ErrorList errors;
  errors.add(Pos{20, 2, 5}, "b");
  errors.add(Pos{19, 2, 4}, "z");
  errors.add(Pos{19, 2, 4}, "a");
  errors.add(Pos{30, 3, 1}, "a");
  EXPECT_EQ(errors.first(), "2:4: a");
  EXPECT_EQ(errors.message(), "2:4: a (and 3 more errors)");
  EXPECT_EQ(errors.lastLine(), 3);

  ErrorList one;
  one.add(Pos{0, 1, 1}, "only");
  EXPECT_EQ(one.message(), "1:1: only");  // no count for a single error
}

TEST(ErrorReportTest, LineDirectivesMoveLaterPositions) {
  ErrorList errors;
  // A directive ending at offset 20, on line 2 column 5 of the text.
  errors.addLineInfo(Pos{20, 2, 5}, 100, "a.go", 10, 3);
  struct Case {
    Pos pos;
    std::string want;
  };
  const Case cases[] = {
      {Pos{19, 2, 4}, "2:4"},        // before it: as it stands
      {Pos{24, 2, 9}, "a.go:10:7"},  // on its line: counted from its column
      {Pos{40, 4, 2}, "a.go:12:2"},  // later lines: the column as it stands
  };
  for (const Case& c : cases) EXPECT_EQ(errors.reported(c.pos).text(), c.want);

  // Without a column, none is reported; a later directive must start later,
  // and before the end of the text.
  errors.addLineInfo(Pos{50, 5, 1}, 100, "", 7, 0);
  errors.addLineInfo(Pos{50, 5, 1}, 100, "b.go", 1, 1);
  errors.addLineInfo(Pos{100, 9, 1}, 100, "c.go", 1, 1);
  EXPECT_EQ(errors.reported(Pos{90, 6, 4}).text(), "8");

  // Errors sort by file name first, and the same reported line counts as
  // the same line.
  errors.add(Pos{60, 6, 1}, "later, in no file");
  errors.add(Pos{30, 3, 1}, "earlier, in a.go");
  EXPECT_EQ(errors.message(), "8: later, in no file (and 1 more errors)");
  EXPECT_TRUE(errors.onLastLine(Pos{35, 3, 6}));   // a.go:11, like the one before
  EXPECT_FALSE(errors.onLastLine(Pos{60, 6, 1}));  // line 8 of no file
}

TEST(ErrorReportTest, CountsAsGoParserDoes) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"a parser error on the line of the one before is dropped", "package p\nvar x = ) ) )\n",
       "2:9: expected operand, found ')'"},
      {"one on the next line counts", "package p\nvar x = )\nvar y = )\n",
       "2:9: expected operand, found ')' (and 1 more errors)"},
      {"eleven errors are all recorded", badLines(11), "2:10: expected operand, found ')' (and 10 more errors)"},
      {"the parser stops after eleven", badLines(15), "2:10: expected operand, found ')' (and 10 more errors)"},
      {"scanner errors on a parser error's line count", std::string("package p\nvar x = ) \"\xff\" ") + '\0' + "\n",
       "2:9: expected operand, found ')' (and 3 more errors)"},
      {"a parser error on a scanner error's line is dropped", "package p\nvar x = \"\xff\" )\n",
       "2:10: illegal UTF-8 encoding"},
      {"scanner errors are not limited to eleven", "package p\nvar x = \"" + std::string(14, '\0') + "\"\n",
       "2:10: illegal character NUL (and 13 more errors)"},
      {"a scanner error after the stop still counts", badLines(15, " \"\xff\""),
       "2:10: expected operand, found ')' (and 11 more errors)"},
      {"two errors at one place, by message", std::string("package p\nvar x = \0\n", 19),
       "2:9: illegal character NUL (and 1 more errors)"},
      // Recovery skips to the end, where the scanner's error on line 5 lets
      // the value spec's own error on line 4 count; it is found last, stands first.
      {"the first by position, not the first found", "package p\n\nconst (\n 09x T = 1\n A = 0b2\n)\n",
       "4:2: missing constant value (and 3 more errors)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> got = format(c.input);
    ASSERT_FALSE(got.has_value()) << *got;
    EXPECT_EQ(got.error().message(), c.want);
  }
}

// A refusal of Go outside the formatter's part is for valid Go only: with a
// syntax error anywhere, the message is gofmt's.
TEST(ErrorReportTest, SyntaxErrorsWinOverRefusals) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"refused construct before the error", "package p\n\ntype T struct{}\n\nvar x = )\n",
       "5:9: expected operand, found ')'"},
      {"refused construct after the error", "package p\n\nvar x = )\n\ntype T struct{}\n",
       "3:9: expected operand, found ')' (and 1 more errors)"},
      {"valid, but refused", "package p\n\ntype T int\n", "3:1: type declarations are not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> got = format(c.input);
    ASSERT_FALSE(got.has_value()) << *got;
    EXPECT_EQ(got.error().message(), c.want);
  }
}

}  // namespace
}  // namespace vask::goformat
