#include "goformat/tabwriter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vask::goformat {
namespace {

constexpr size_t kTabWidth = 8;
constexpr size_t kPadding = 1;

constexpr std::string_view kBlanks = "                                                                ";
constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// Bytes that end a cell, or start escaped text.
constexpr std::array<bool, 256> kCellSpecial = [] {
  std::array<bool, 256> t{};
  for (char c : {'\t', '\v', '\n', '\f', kEscape}) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

// Characters of text, without the escape bytes.
size_t width(std::string_view s) {
  size_t n = 0;
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    n += (b & 0xC0) != 0x80 && b != 0xFF;
  }
  return n;
}

// Writes text without escape bytes and without white space before line
// ends. White space is held back until something else follows it.
class TrimmedOutput {
 public:
  explicit TrimmedOutput(std::string& out) : out_(out) {}

  // Cell text: no tabs or line breaks outside escaped parts.
  void text(std::string_view s) {
    while (!s.empty()) {
      const size_t escape = s.find(kEscape);
      plain(s.substr(0, escape));
      if (escape == std::string_view::npos) return;
      size_t end = s.find(kEscape, escape + 1);
      if (end == std::string_view::npos) end = s.size();  // unfinished: up to the end
      out_ += pending_;
      pending_.clear();
      out_.append(s.substr(escape + 1, end - escape - 1));
      s.remove_prefix(std::min(end + 1, s.size()));
    }
  }

  void padding(std::string_view chars, size_t n) {
    for (; n > chars.size(); n -= chars.size()) pending_ += chars;
    pending_.append(chars.substr(0, n));
  }

  void lineEnd() {
    pending_.clear();
    out_ += '\n';
  }

 private:
  void plain(std::string_view s) {
    const size_t last = s.find_last_not_of(' ');
    if (last == std::string_view::npos) {
      pending_.append(s);
      return;
    }
    out_ += pending_;
    pending_.clear();
    out_.append(s.substr(0, last + 1));
    pending_.append(s.substr(last + 1));
  }

  std::string& out_;
  std::string pending_;
};

class Aligner {
 public:
  Aligner(std::string_view text, std::string& out) : text_(text), out_(out) {}

  void run();

 private:
  struct Cell {
    uint32_t start;
    uint32_t size;
    uint32_t width;
    bool htab;  // ended by '\t'
  };
  struct Frame {
    size_t line0, line1, next;
  };

  void endCell(size_t end, bool htab, bool measured);
  size_t cellCount(size_t line) const {
    const size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : cells_.size();
    return end - lineStarts_[line];
  }
  void flush();
  void format();
  void writeLines(size_t line0, size_t line1);
  void writePadding(size_t textWidth, size_t cellWidth, bool useTabs);

  std::string_view text_;
  TrimmedOutput out_;
  size_t cellStart_ = 0;
  std::vector<Cell> cells_;
  std::vector<size_t> lineStarts_{0};  // index into cells_ of each line's first cell
  std::vector<size_t> widths_;         // of the columns left of the current one
  std::vector<Frame> stack_;
};

void Aligner::run() {
  const size_t n = text_.size();
  size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(text_[i]);
    if (!kCellSpecial[c]) {
      ++i;
      continue;
    }
    if (c == static_cast<unsigned char>(kEscape)) {
      const size_t end = text_.find(kEscape, i + 1);
      i = end == std::string_view::npos ? n : end + 1;
      continue;
    }
    const bool lineEnd = c == '\n' || c == '\f';
    // The last cell of a line is in no column: its width does not matter.
    endCell(i, c == '\t', !lineEnd);
    ++i;
    cellStart_ = i;
    if (lineEnd) {
      const size_t cells = cells_.size() - lineStarts_.back();
      lineStarts_.push_back(cells_.size());
      // A line of one cell takes part in no column, so everything so far
      // can be laid out; a formfeed ends all columns anyway.
      if (c == '\f' || cells == 1) flush();
    }
  }
  if (cellStart_ < n) endCell(n, false, false);
  flush();
}

void Aligner::endCell(size_t end, bool htab, bool measured) {
  const std::string_view cell = text_.substr(cellStart_, end - cellStart_);
  cells_.push_back(Cell{static_cast<uint32_t>(cellStart_), static_cast<uint32_t>(cell.size()),
                        measured ? static_cast<uint32_t>(width(cell)) : 0, htab});
}

void Aligner::flush() {
  format();
  cells_.clear();
  lineStarts_.assign(1, 0);
  widths_.clear();
}

// Writes the buffered lines: every block of cells in the next column gets
// the width of its widest cell plus padding, and the lines of the block are
// formatted the same way, one column further. Done with an explicit stack,
// since a line can have any number of cells.
void Aligner::format() {
  stack_.clear();
  stack_.push_back(Frame{0, lineStarts_.size(), 0});
  while (!stack_.empty()) {
    const size_t column = widths_.size();
    Frame& f = stack_.back();
    bool descended = false;
    for (; f.next < f.line1; ++f.next) {
      if (column + 1 >= cellCount(f.next)) continue;  // no cell in this column
      writeLines(f.line0, f.next);
      const size_t begin = f.next;
      size_t end = begin;
      size_t width = 0;
      bool discardable = true;  // only empty cells ended by '\v'
      for (; end < f.line1 && column + 1 < cellCount(end); ++end) {
        const Cell& c = cells_[lineStarts_[end] + column];
        width = std::max<size_t>(width, c.width + kPadding);
        if (c.width > 0 || c.htab) discardable = false;
      }
      widths_.push_back(discardable ? 0 : width);
      // Line end has no cell in this column: the search goes on after it.
      f.line0 = end;
      f.next = end + 1;
      stack_.push_back(Frame{begin, end, begin});
      descended = true;
      break;
    }
    if (descended) continue;
    writeLines(f.line0, f.line1);
    stack_.pop_back();
    if (!stack_.empty()) widths_.pop_back();
  }
}

void Aligner::writeLines(size_t line0, size_t line1) {
  for (size_t i = line0; i < line1; ++i) {
    bool useTabs = true;  // for the leading empty cells: indentation
    const size_t first = lineStarts_[i];
    const size_t count = cellCount(i);
    for (size_t j = 0; j < count; ++j) {
      const Cell& c = cells_[first + j];
      if (c.size > 0) {
        useTabs = false;
        out_.text(text_.substr(c.start, c.size));
      }
      if (j < widths_.size()) writePadding(c.width, widths_[j], useTabs);
    }
    // The last line is the one still open, with nothing in it yet.
    if (i + 1 < lineStarts_.size()) out_.lineEnd();
  }
}

void Aligner::writePadding(size_t textWidth, size_t cellWidth, bool useTabs) {
  if (useTabs) {
    cellWidth = (cellWidth + kTabWidth - 1) / kTabWidth * kTabWidth;
    out_.padding(kTabs, (cellWidth - textWidth + kTabWidth - 1) / kTabWidth);
  } else {
    out_.padding(kBlanks, cellWidth - textWidth);
  }
}

}  // namespace

void alignColumns(std::string_view text, std::string& out) { Aligner(text, out).run(); }

void trimLines(std::string_view text, std::string& out) {
  TrimmedOutput trimmed(out);
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == kEscape) {
      const size_t end = text.find(kEscape, i + 1);
      i = end == std::string_view::npos ? text.size() - 1 : end;
      continue;
    }
    if (i == text.size() || text[i] == '\n' || text[i] == '\f' || text[i] == '\t' || text[i] == '\v') {
      trimmed.text(text.substr(start, i - start));
      if (i < text.size()) {
        if (text[i] == '\n' || text[i] == '\f') {
          trimmed.lineEnd();
        } else {
          trimmed.padding("\t", 1);
        }
      }
      start = i + 1;
    }
  }
}

}  // namespace vask::goformat
