#include "goformat/tabwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vask::goformat {
namespace {

std::string aligned(std::string_view text) {
  std::string out;
  alignColumns(text, out);
  return out;
}

TEST(TabWriterTest, AlignsColumnBlocks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\vb\nccc\vd\n", "a   b\nccc d\n"},
      // Widths count characters: U+212A is three bytes, U+017F two.
      {"\xe2\x84\xaa\xc5\xbf\v=\nab\v=\nabc\v=\n", "\xe2\x84\xaa\xc5\xbf  =\nab  =\nabc =\n"},
      // A line without the cell ends the block.
      {"a\v1\nlong line\nbbbb\v2\n", "a 1\nlong line\nbbbb 2\n"},
      // A formfeed ends all blocks.
      {"a\v1\fbbbb\v2\n", "a 1\nbbbb 2\n"},
      // Leading cells ended by '\t' are indentation: tabs.
      {"\ta\vb\n\tccc\vd\n", "\ta   b\n\tccc d\n"},
      {"\t\tx\n", "\t\tx\n"},
      // A column of empty cells ended by '\v' disappears.
      {"a\v\v= 1\nbb\v\v= 2\n", "a  = 1\nbb = 2\n"},
      {"a\vT\v= 1\nbb\v\v= 2\n", "a  T = 1\nbb   = 2\n"},
      // Escaped text is one piece: no cells end in it, and the escapes go.
      {"\xff\"a\tb\"\xff\vx\nc\vy\n", "\"a\tb\" x\nc     y\n"},
      // Blanks and tabs before a line end go, except in escaped text.
      {"a \t\nb\v\n\t\n\xff// c \xff\n", "a\nb\n\n// c \n"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(aligned(text), want) << text;
}

TEST(TabWriterTest, TrimLinesWithoutAligning) {
  std::string out;
  trimLines("a\vb \n\tc\f\xff d \xff \n", out);
  EXPECT_EQ(out, "a\tb\n\tc\n d \n");
}

}  // namespace
}  // namespace vask::goformat
