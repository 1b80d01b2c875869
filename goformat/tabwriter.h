// The last two passes of formatting: elastic tab stops, then the removal of
// trailing white space.
//
// TabWriter lays out text whose lines are cut into cells, each ended by a
// tab ('\t') or vertical tab ('\v'); the text after the last one on a line
// is not a cell. A column is the run of cells at the same index in
// consecutive lines; every cell of a column block is padded with blanks to
// the width (in characters) of its widest cell plus one. A formfeed ('\f')
// ends a line and all blocks. Leading empty cells ended by '\t' are
// indentation and become tabs; columns with nothing but empty cells ended by
// '\v' vanish. Text between two kEscape bytes is taken as it is. These are
// the settings gofmt uses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vask::goformat {

// Passes text on with the kEscape bytes removed, vertical tabs and formfeeds
// turned into tabs and line feeds, and blanks and tabs before a line end (or
// the end) dropped, except inside escaped text.
class Trimmer {
 public:
  explicit Trimmer(std::string& out) : out_(out) {}
  void write(std::string_view data);

 private:
  enum class State { Space, Escape, Text };
  std::string& out_;
  State state_ = State::Space;
  std::string space_;
};

class TabWriter {
 public:
  static constexpr char kEscape = '\xff';  // never part of UTF-8 text

  explicit TabWriter(std::string& out) : trimmer_(out) {}
  void write(std::string_view text);
  // Lays out and writes what is still buffered.
  void flush();

 private:
  struct Cell {
    size_t size = 0;   // bytes
    size_t width = 0;  // characters
    bool htab = false;  // ended by '\t'
  };

  void append(std::string_view text);
  void updateWidth();
  void endEscape();
  size_t terminateCell(bool htab);
  void flushLines();
  size_t lineCount() const { return lineStarts_.size(); }
  size_t cellCount(size_t line) const;
  size_t format(size_t pos, size_t line0, size_t line1);
  size_t writeLines(size_t pos, size_t line0, size_t line1);
  void writePadding(size_t textWidth, size_t cellWidth, bool useTabs);

  Trimmer trimmer_;
  std::string buf_;  // the text of the cells of the buffered lines
  size_t widthPos_ = 0;  // how much of buf_ the current cell's width covers
  Cell cell_;
  bool inEscape_ = false;
  std::vector<Cell> cells_;
  std::vector<size_t> lineStarts_{0};  // index into cells_ of each line's first cell
  std::vector<size_t> widths_;  // of the columns to the left of the current one
  struct Frame {
    size_t line0, line1, next;
  };
  std::vector<Frame> stack_;
};

}  // namespace vask::goformat
