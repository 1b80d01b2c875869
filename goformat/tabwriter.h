// The last pass of formatting: elastic tab stops, then the removal of
// trailing white space.
//
// The printer's text has lines cut into cells, each ended by a tab ('\t') or
// vertical tab ('\v'); the text after the last one on a line is not a cell.
// A column is the run of cells at the same index in consecutive lines; every
// cell of a column block is padded with blanks to the width (in characters)
// of its widest cell plus one. A formfeed ('\f') ends a line and all blocks.
// Leading empty cells ended by '\t' are indentation and become tabs; columns
// of nothing but empty cells ended by '\v' vanish. Text between two kEscape
// bytes is taken as it is, and the kEscape bytes are dropped. Last, blanks
// and tabs before a line end go, except inside escaped text. These are the
// settings of gofmt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vask::goformat {

inline constexpr char kEscape = '\xff';  // never part of UTF-8 text

// Lays text out as it comes, piece by piece, and appends each line to the
// output as soon as its layout is known, that is, once every column block
// it is part of has ended. Only the lines of unfinished blocks are held.
//
// A block of indentation alone (empty cells, one tab each) can last as long
// as a whole const group or function body. When guessing, such a block does
// not hold its lines back: it is taken to stay as it is. Should a cell with
// text join it later, which would have widened it, guessedWrong() tells that
// the output is not the right one, and the text has to be laid out again
// without guessing.
class ColumnAligner {
 public:
  ColumnAligner(std::string& out, bool guess);
  ColumnAligner(const ColumnAligner&) = delete;
  ColumnAligner& operator=(const ColumnAligner&) = delete;

  void write(std::string_view text);
  // The text can also be appended to input(), then taken in by update().
  std::string& input() { return text_; }
  void update();
  // The bytes appended and not yet taken in.
  size_t pending() const { return textBase_ + text_.size() - scanned_; }
  // The text is complete: takes in what is left, lays out and appends the
  // rest.
  void finish();
  bool guessedWrong() const { return guessedWrong_; }

 private:
  struct Cell {
    size_t start;  // in the whole text
    uint32_t size;
    uint32_t width;  // in characters, for cells in a column
    uint32_t pad;    // the width of the cell's column block, once known
    bool htab;       // ended by '\t'
    bool escaped;    // holds escaped text
  };
  // A column block that has not ended.
  struct Block {
    size_t firstLine;
    uint32_t width;    // of its widest cell, plus padding
    bool discardable;  // only empty cells ended by '\v'
    bool empty;        // only empty cells
    bool settled;      // taken to stay as it is; lines in it were written
  };

  // Output without blanks and tabs before line ends, except in escaped
  // text.
  class TrimmedOutput {
   public:
    explicit TrimmedOutput(std::string& out) : out_(out), kept_(out.size()) {}
    void text(std::string_view s);
    // Text without escapes.
    void plain(std::string_view s) { out_.append(s); }
    void padding(std::string_view chars, size_t n);
    void lineEnd();
    // Drops the white space at the end.
    void trim();

   private:
    std::string& out_;
    size_t kept_;  // what comes before stays
  };

  friend void trimLines(std::string_view text, std::string& out);

  size_t lineCount() const { return lineBase_ + lineStarts_.size() - 1; }  // complete lines
  size_t firstCell(size_t line) const { return lineStarts_[line - lineBase_]; }
  Cell& cell(size_t index) { return cells_[index - cellBase_]; }
  void endCell(size_t end, bool htab, bool measured);
  void endLine(bool formfeed);
  void addToBlocks(size_t line);
  void endBlocks(size_t fromColumn, size_t endLine);
  void settle(Block& b, size_t column);
  void writeReadyLines();
  void writeLine(size_t line);
  void writePadding(size_t textWidth, size_t cellWidth, bool useTabs);
  void dropWritten();

  TrimmedOutput out_;
  const bool guess_;
  bool guessedWrong_ = false;
  bool finished_ = false;

  std::string text_;  // the text from textBase_ on
  size_t textBase_ = 0;
  size_t scanned_ = 0;  // in the whole text
  size_t cellStart_ = 0;
  bool inEscape_ = false;
  bool cellEscaped_ = false;
  std::vector<Cell> cells_;  // cells from cellBase_ on
  size_t cellBase_ = 0;
  // Index of the first cell of each line from lineBase_ on, and of the line
  // not yet complete.
  std::vector<size_t> lineStarts_{0};
  size_t lineBase_ = 0;
  size_t written_ = 0;       // lines before it are in the output
  std::vector<Block> open_;  // by column
};

// Appends text, laid out and trimmed, to out.
void alignColumns(std::string_view text, std::string& out);

// Appends text to out with the kEscape bytes dropped, vertical tabs and
// formfeeds turned into tabs and line feeds, and blanks and tabs before a
// line end (or the end) dropped, except inside escaped text; that is, the
// trimming of alignColumns without the alignment.
void trimLines(std::string_view text, std::string& out);

}  // namespace vask::goformat
