#include "goformat/tabwriter.h"

#include <algorithm>
#include <array>

namespace vask::goformat {
namespace {

constexpr size_t kTabWidth = 8;
constexpr size_t kPadding = 1;

// Bytes that the tab writer or the trimmer must look at.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> t{};
  for (char c : {'\t', '\v', '\n', '\f', ' ', TabWriter::kEscape}) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

bool special(char c) { return kSpecial[static_cast<unsigned char>(c)]; }

constexpr std::string_view kBlanks = "                                                                ";
constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// Characters in valid UTF-8 text, each kEscape byte counting as one.
size_t runeCount(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

void Trimmer::write(std::string_view data) {
  size_t m = 0;  // start of the text not yet written, outside State::Space
  for (size_t n = 0; n < data.size(); ++n) {
    char b = data[n];
    if (b == '\v') b = '\t';
    switch (state_) {
      case State::Space:
        if (b == '\t' || b == ' ') {
          space_ += b;
        } else if (b == '\n' || b == '\f') {
          space_.clear();
          out_ += '\n';
        } else if (b == TabWriter::kEscape) {
          out_ += space_;
          state_ = State::Escape;
          m = n + 1;
        } else {
          out_ += space_;
          state_ = State::Text;
          m = n;
        }
        break;
      case State::Escape:
        if (b != TabWriter::kEscape) {
          while (n + 1 < data.size() && data[n + 1] != TabWriter::kEscape) ++n;
        } else {
          out_.append(data, m, n - m);
          state_ = State::Space;
          space_.clear();
        }
        break;
      case State::Text:
        if (!special(b)) {
          while (n + 1 < data.size() && !special(data[n + 1])) ++n;
        } else if (b == '\t' || b == ' ') {
          out_.append(data, m, n - m);
          space_.assign(1, b);
          state_ = State::Space;
        } else if (b == '\n' || b == '\f') {
          out_.append(data, m, n - m);
          space_.clear();
          state_ = State::Space;
          out_ += '\n';
        } else if (b == TabWriter::kEscape) {
          out_.append(data, m, n - m);
          state_ = State::Escape;
          m = n + 1;
        }
        break;
    }
  }
  if (state_ != State::Space) {
    out_.append(data, m, data.size() - m);
    state_ = State::Space;
    space_.clear();
  }
}

void TabWriter::write(std::string_view text) {
  size_t n = 0;  // start of the text not yet taken into a cell
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inEscape_) {
      if (ch == kEscape) {
        append(text.substr(n, i + 1 - n));
        n = i + 1;
        endEscape();
      } else {
        while (i + 1 < text.size() && text[i + 1] != kEscape) ++i;
      }
      continue;
    }
    if (!special(ch) || ch == ' ') {
      while (i + 1 < text.size() && (!special(text[i + 1]) || text[i + 1] == ' ')) ++i;
      continue;
    }
    switch (ch) {
      case '\t':
      case '\v':
      case '\n':
      case '\f': {
        append(text.substr(n, i - n));
        updateWidth();
        n = i + 1;
        const size_t cells = terminateCell(ch == '\t');
        if (ch == '\n' || ch == '\f') {
          lineStarts_.push_back(cells_.size());
          // A line of one cell takes part in no column, so everything so
          // far can be laid out; a formfeed ends all columns anyway.
          if (ch == '\f' || cells == 1) flushLines();
        }
        break;
      }
      case kEscape:
        append(text.substr(n, i - n));
        updateWidth();
        n = i;  // the escape bytes stay in the cell
        inEscape_ = true;
        break;
      default:
        break;
    }
  }
  append(text.substr(n));
}

void TabWriter::flush() { flushLines(); }

void TabWriter::append(std::string_view text) {
  buf_ += text;
  cell_.size += text.size();
}

void TabWriter::updateWidth() {
  cell_.width += runeCount(std::string_view(buf_).substr(widthPos_));
  widthPos_ = buf_.size();
}

void TabWriter::endEscape() {
  updateWidth();
  cell_.width -= 2;  // the two escape bytes take no room
  inEscape_ = false;
}

size_t TabWriter::terminateCell(bool htab) {
  cell_.htab = htab;
  cells_.push_back(cell_);
  cell_ = Cell{};
  return cells_.size() - lineStarts_.back();
}

size_t TabWriter::cellCount(size_t line) const {
  const size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : cells_.size();
  return end - lineStarts_[line];
}

void TabWriter::flushLines() {
  if (cell_.size > 0) {
    if (inEscape_) endEscape();  // an unfinished escape ends here
    terminateCell(false);
  }
  format(0, 0, lineCount());
  buf_.clear();
  widthPos_ = 0;
  cell_ = Cell{};
  inEscape_ = false;
  cells_.clear();
  lineStarts_.assign(1, 0);
  widths_.clear();
}

// Writes lines [line0, line1), whose columns left of widths_.size() have the
// widths in widths_: every block of cells in the next column gets its width,
// and the lines of the block are formatted the same way, one column further.
// The last cell of a line belongs to no column. Done with an explicit stack:
// a line can have any number of cells.
size_t TabWriter::format(size_t pos, size_t line0, size_t line1) {
  stack_.clear();
  stack_.push_back(Frame{line0, line1, line0});
  while (!stack_.empty()) {
    const size_t column = widths_.size();
    Frame& f = stack_.back();
    bool descended = false;
    for (; f.next < f.line1; ++f.next) {
      if (column + 1 >= cellCount(f.next)) continue;  // no cell in this column
      pos = writeLines(pos, f.line0, f.next);
      const size_t begin = f.next;
      size_t end = begin;
      size_t width = 0;
      bool discardable = true;  // only empty cells ended by '\v'
      for (; end < f.line1 && column + 1 < cellCount(end); ++end) {
        const Cell& c = cells_[lineStarts_[end] + column];
        width = std::max(width, c.width + kPadding);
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
    pos = writeLines(pos, f.line0, f.line1);
    stack_.pop_back();
    if (!stack_.empty()) widths_.pop_back();
  }
  return pos;
}

size_t TabWriter::writeLines(size_t pos, size_t line0, size_t line1) {
  for (size_t i = line0; i < line1; ++i) {
    bool useTabs = true;  // for the leading empty cells: indentation
    const size_t first = lineStarts_[i];
    const size_t count = cellCount(i);
    for (size_t j = 0; j < count; ++j) {
      const Cell& c = cells_[first + j];
      if (c.size > 0) {
        useTabs = false;
        trimmer_.write(std::string_view(buf_).substr(pos, c.size));
        pos += c.size;
      }
      if (j < widths_.size()) writePadding(c.width, widths_[j], useTabs);
    }
    if (i + 1 == lineCount()) {
      // The last line has no line feed yet: write what is buffered of it.
      trimmer_.write(std::string_view(buf_).substr(pos, cell_.size));
      pos += cell_.size;
    } else {
      trimmer_.write("\n");
    }
  }
  return pos;
}

void TabWriter::writePadding(size_t textWidth, size_t cellWidth, bool useTabs) {
  if (useTabs) {
    cellWidth = (cellWidth + kTabWidth - 1) / kTabWidth * kTabWidth;
    for (size_t n = (cellWidth - textWidth + kTabWidth - 1) / kTabWidth; n > 0;) {
      const size_t k = std::min(n, kTabs.size());
      trimmer_.write(kTabs.substr(0, k));
      n -= k;
    }
    return;
  }
  for (size_t n = cellWidth - textWidth; n > 0;) {
    const size_t k = std::min(n, kBlanks.size());
    trimmer_.write(kBlanks.substr(0, k));
    n -= k;
  }
}

}  // namespace vask::goformat
