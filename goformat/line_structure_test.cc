/*
 * Runs a table of source and output pairs through firstChangedLine and checks the position it
 * returns, covering blank-only differences, changed words, split or added lines, and moves into or
 * out of column 1.
 */
#include "goformat/line_structure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vask::goformat {
namespace {

struct Case {
  const char* name;
  std::string src;
  std::string out;
  // A position in src, at the first non-blank character of the line and not at the difference
  // itself: for the word changed after a long run, offset 3, column 2, past the one leading blank.
  std::optional<Pos> want;
};

TEST(LineStructureTest, FirstChangedLine) {
  // Forty bytes fill five eight-byte steps of commonPrefix, so the differing byte after them is
  // left to its bytewise loop.
  const std::string longWord(40, 'w');  // equal runs longer than a machine word
  const std::vector<Case> cases = {
      {"same text", "a b\n", "a b\n", std::nullopt},
      {"indentation, alignment and empty lines", "  a = 1\n\n\n b  =\t2\r\n", "\ta   = 1\n\tb = 2\n", std::nullopt},
      {"a blank on one side at a line end", "a = 1 \nb\n", "a = 1\nb\n", std::nullopt},
      {"long equal runs around the blanks", longWord + " x " + longWord + "\n", longWord + "   x\t" + longWord + "\n",
       std::nullopt},
      {"a blank on one side inside a line", "x a+b\n", "x a + b\n", Pos{0, 1, 1}},
      {"a word changed after a long equal run", "x\n " + longWord + "a\n", "x\n" + longWord + "b\n", Pos{3, 2, 2}},
      {"words joined", "x\nab cd\n", "x\nab\tcd e\n", Pos{2, 2, 1}},
      {"a line split", "a b\n", "a\nb\n", Pos{0, 1, 1}},
      {"a line more", "a\n", "a\nb\n", Pos{2, 2, 1}},
      {"a comment moved to column 1", "a\n  // c\n", "a\n// c\n", Pos{4, 2, 3}},
      {"a token moved to column 1 below a comment there", "// c\n  a\n", "// c\na\n", Pos{7, 2, 3}},
      {"a token moved out of column 1 below a comment there", "// c\na\n", "// c\n\ta\n", Pos{5, 2, 1}},
      {"a token moved below an indented comment", "\t// c\n  a\n", "\t// c\na\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Pos> got = firstChangedLine(c.src, c.out);
    // Stops the test on a mismatch, so c.want holds a value wherever got does below.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->offset, c.want->offset);
      EXPECT_EQ(got->line, c.want->line);
      EXPECT_EQ(got->column, c.want->column);
    }
  }
}

}  // namespace
}  // namespace vask::goformat
