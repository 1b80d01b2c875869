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

// The layout of text handed over in pieces of the given size.
std::string alignedInPieces(std::string_view text, size_t piece, bool guess, bool* guessedWrong = nullptr) {
  std::string out;
  ColumnAligner aligner(out, guess);
  for (size_t at = 0; at < text.size(); at += piece) aligner.write(text.substr(at, piece));
  aligner.finish();
  if (guessedWrong != nullptr) *guessedWrong = aligner.guessedWrong();
  return out;
}

const std::vector<std::pair<std::string, std::string>> kLayouts = {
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
    // Blocks within blocks, and the last line without a line end.
    {"\tx\v1\n\t\tyy\v2\n\tzzz\v3\n\t\xff\tq\xff\vr", "\tx   1\n\t\tyy 2\n\tzzz 3\n\t\tq  r"},
};

TEST(TabWriterTest, AlignsColumnBlocks) {
  for (const auto& [text, want] : kLayouts) EXPECT_EQ(aligned(text), want) << text;
}

TEST(TabWriterTest, TextInPiecesGivesTheSameLayout) {
  for (const auto& [text, want] : kLayouts) {
    for (size_t piece = 1; piece <= 4; ++piece) {
      for (const bool guess : {false, true}) {
        bool guessedWrong = false;
        EXPECT_EQ(alignedInPieces(text, piece, guess, &guessedWrong), want) << text << " in pieces of " << piece;
        EXPECT_FALSE(guessedWrong) << text;
      }
    }
  }
}

// Lines go out as soon as the blocks they are in have ended.
TEST(TabWriterTest, WritesLinesOnceTheirBlocksEnd) {
  std::string out;
  ColumnAligner aligner(out, false);
  aligner.write("a\v1\nbbb\v2\n");
  EXPECT_EQ(out, "");  // the block may still grow
  aligner.write("end\n\tx\v1\n");
  EXPECT_EQ(out, "a   1\nbbb 2\nend\n");
  aligner.finish();
  EXPECT_EQ(out, "a   1\nbbb 2\nend\n\tx 1\n");

  // A block of indentation only is taken to stay one tab wide when
  // guessing, so its lines need not wait for its end.
  std::string guessed;
  ColumnAligner guessing(guessed, true);
  guessing.write("\ta\n\tb\n");
  EXPECT_EQ(guessed, "\ta\n\tb\n");
  guessing.finish();
  EXPECT_FALSE(guessing.guessedWrong());
}

TEST(TabWriterTest, ReportsAWrongGuess) {
  // A cell with text joins a block of indentation whose lines are written.
  const std::string text = "x\n\tb\nvar y = 1\t// c\n";
  const std::string want = "x\n\t\tb\nvar y = 1 // c\n";
  EXPECT_EQ(aligned(text), want);
  bool guessedWrong = false;
  EXPECT_NE(alignedInPieces(text, 5, true, &guessedWrong), want);
  EXPECT_TRUE(guessedWrong);
  EXPECT_EQ(alignedInPieces(text, 5, false, &guessedWrong), want);
  EXPECT_FALSE(guessedWrong);
}

TEST(TabWriterTest, TrimLinesWithoutAligning) {
  std::string out;
  trimLines("a\vb \n\tc\f\xff d \xff \n", out);
  EXPECT_EQ(out, "a\tb\n\tc\n d \n");
}

}  // namespace
}  // namespace vask::goformat
