#include "goformat/tabwriter.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace vask::goformat {
namespace {

constexpr size_t kTabWidth = 8;
constexpr uint32_t kPadding = 1;

constexpr std::string_view kBlanks = "                                                                ";
constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// Bytes that end a cell, or start escaped text.
constexpr std::array<bool, 256> kCellSpecial = [] {
  std::array<bool, 256> t{};
  for (char c : {'\t', '\v', '\n', '\f', kEscape}) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

// Characters of text, without the escape bytes.
uint32_t width(std::string_view s) {
  uint32_t n = 0;
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    n += (b & 0xC0) != 0x80 && b != 0xFF;
  }
  return n;
}

}  // namespace

// ---- Trimmed output ---------------------------------------------------------

// Cell text: no tabs or line breaks outside escaped parts.
void ColumnAligner::TrimmedOutput::text(std::string_view s) {
  while (!s.empty()) {
    const size_t escape = s.find(kEscape);
    plain(s.substr(0, escape));
    if (escape == std::string_view::npos) return;
    size_t end = s.find(kEscape, escape + 1);
    if (end == std::string_view::npos) end = s.size();  // unfinished: up to the end
    out_.append(s.substr(escape + 1, end - escape - 1));
    kept_ = out_.size();
    s.remove_prefix(std::min(end + 1, s.size()));
  }
}

void ColumnAligner::TrimmedOutput::padding(std::string_view chars, size_t n) {
  for (; n > chars.size(); n -= chars.size()) out_ += chars;
  out_.append(chars.substr(0, n));
}

void ColumnAligner::TrimmedOutput::lineEnd() {
  trim();
  out_ += '\n';
  kept_ = out_.size();
}

// White space is written at once and taken back when the line ends after
// it; blanks and tabs in escaped text stay.
void ColumnAligner::TrimmedOutput::trim() {
  size_t end = out_.size();
  while (end > kept_ && (out_[end - 1] == ' ' || out_[end - 1] == '\t')) --end;
  out_.resize(end);
}

// ---- Cells and lines --------------------------------------------------------

ColumnAligner::ColumnAligner(std::string& out, bool guess) : out_(out), guess_(guess) {
  // Enough for a small file, so that it takes no regrowing.
  cells_.reserve(256);
  lineStarts_.reserve(64);
  open_.reserve(8);
}

void ColumnAligner::write(std::string_view text) {
  // Room for what usually follows too: after a long literal, a doubling
  // would hold it twice for a moment.
  if (const size_t needed = text_.size() + text.size(); needed > text_.capacity()) {
    text_.reserve(std::max(needed + needed / 8, 2 * text_.capacity()));
  }
  text_.append(text);
  update();
}

void ColumnAligner::update() {
  assert(!finished_);
  const size_t end = textBase_ + text_.size();
  const char* base = text_.data() - textBase_;  // base[i] is byte i of the whole text
  size_t i = scanned_;
  for (;;) {
    if (inEscape_) {
      const size_t close = text_.find(kEscape, i - textBase_);
      if (close == std::string::npos) {
        i = end;
        break;
      }
      i = textBase_ + close + 1;
      inEscape_ = false;
    }
    while (i < end && !kCellSpecial[static_cast<unsigned char>(base[i])]) ++i;
    if (i == end) break;
    const char c = base[i++];
    if (c == kEscape) {
      inEscape_ = true;
      cellEscaped_ = true;
      continue;
    }
    const bool lineEnd = c == '\n' || c == '\f';
    // The last cell of a line is in no column: its width does not matter.
    endCell(i - 1, c == '\t', !lineEnd);
    cellStart_ = i;
    if (lineEnd) {
      scanned_ = i;
      endLine(c == '\f');
      base = text_.data() - textBase_;  // written lines may have been dropped
    }
  }
  scanned_ = i;
}

void ColumnAligner::finish() {
  update();
  const size_t end = textBase_ + text_.size();
  if (cellStart_ < end) endCell(end, false, false);
  // The last line has no line end, and ends all blocks.
  finished_ = true;
  endLine(true);
  out_.trim();
}

void ColumnAligner::endCell(size_t end, bool htab, bool measured) {
  const std::string_view text(text_.data() + (cellStart_ - textBase_), end - cellStart_);
  cells_.push_back(Cell{cellStart_, static_cast<uint32_t>(text.size()), measured ? width(text) : 0, 0, htab,
                        cellEscaped_});
  cellEscaped_ = false;
}

void ColumnAligner::endLine(bool formfeed) {
  const size_t line = lineCount();
  lineStarts_.push_back(cellBase_ + cells_.size());
  addToBlocks(line);
  if (formfeed) endBlocks(0, line + 1);
  writeReadyLines();
}

// ---- Column blocks ----------------------------------------------------------

// A column block is a run of consecutive lines that all have a cell in its
// column (not counting the last cell of a line). Blocks of one column follow
// each other; a block lies within one of the column before.
void ColumnAligner::addToBlocks(size_t line) {
  const size_t first = firstCell(line);
  const size_t count = firstCell(line + 1) - first;
  const size_t columns = count > 0 ? count - 1 : 0;
  endBlocks(columns, line);
  for (size_t column = 0; column < columns; ++column) {
    Cell& c = cell(first + column);
    if (column == open_.size()) {
      open_.push_back(Block{line, c.width + kPadding, c.width == 0 && !c.htab, c.width == 0, false});
      continue;
    }
    Block& b = open_[column];
    b.width = std::max(b.width, c.width + kPadding);
    if (c.width > 0 || c.htab) b.discardable = false;
    if (c.width > 0) {
      b.empty = false;
      // Lines written already took the block to be one tab wide.
      if (b.settled) guessedWrong_ = true;
    }
    if (b.settled) c.pad = b.width;
  }
}

// Ends the blocks of the columns from fromColumn on, before endLine, giving
// their cells the blocks' widths.
void ColumnAligner::endBlocks(size_t fromColumn, size_t endLine) {
  while (open_.size() > fromColumn) {
    const size_t column = open_.size() - 1;
    const Block& b = open_.back();
    if (!b.settled) {
      // None of its lines is written yet.
      const uint32_t pad = b.discardable ? 0 : b.width;
      for (size_t line = b.firstLine; line < endLine; ++line) cell(firstCell(line) + column).pad = pad;
    }
    open_.pop_back();
  }
}

void ColumnAligner::settle(Block& b, size_t column) {
  assert(b.empty && !b.discardable && b.width == kPadding);
  b.settled = true;
  for (size_t line = b.firstLine; line < lineCount(); ++line) cell(firstCell(line) + column).pad = b.width;
}

// Writes the lines whose blocks have all ended, or are settled, or, when
// guessing, can be settled.
void ColumnAligner::writeReadyLines() {
  size_t ready = lineCount();
  size_t column = 0;
  for (; column < open_.size(); ++column) {
    const Block& b = open_[column];
    if (b.settled || (guess_ && b.empty && !b.discardable)) continue;
    ready = b.firstLine;
    break;
  }
  if (ready <= written_) return;
  // Blocks below the first that holds lines back are settled if lines to
  // be written are in them.
  for (size_t i = 0; i < column; ++i) {
    if (!open_[i].settled && open_[i].firstLine < ready) settle(open_[i], i);
  }
  for (; written_ < ready; ++written_) writeLine(written_);
  dropWritten();
}

void ColumnAligner::writeLine(size_t line) {
  bool useTabs = true;  // for the leading empty cells: indentation
  const size_t first = firstCell(line);
  const size_t count = firstCell(line + 1) - first;
  for (size_t j = 0; j < count; ++j) {
    const Cell& c = cell(first + j);
    if (c.size > 0) {
      useTabs = false;
      const std::string_view text(text_.data() + (c.start - textBase_), c.size);
      if (c.escaped) {
        out_.text(text);
      } else {
        out_.plain(text);
      }
    }
    if (j + 1 < count) writePadding(c.width, c.pad, useTabs);
  }
  // The last line of the text is the one without a line end.
  if (!finished_ || line + 1 < lineCount()) out_.lineEnd();
}

void ColumnAligner::writePadding(size_t textWidth, size_t cellWidth, bool useTabs) {
  if (useTabs) {
    cellWidth = (cellWidth + kTabWidth - 1) / kTabWidth * kTabWidth;
    out_.padding(kTabs, (cellWidth - textWidth + kTabWidth - 1) / kTabWidth);
  } else {
    out_.padding(kBlanks, cellWidth - textWidth);
  }
}

// Frees the text, cells and lines that are written, once they are at least
// half of what is held: each byte is moved at most once on average.
void ColumnAligner::dropWritten() {
  const size_t lines = written_ - lineBase_;
  if (lines < 64 || 2 * lines < lineStarts_.size()) return;
  const size_t firstKept = lineStarts_[lines];
  const size_t cells = firstKept - cellBase_;
  const size_t textStart = cells < cells_.size() ? cells_[cells].start : cellStart_;
  lineStarts_.erase(lineStarts_.begin(), lineStarts_.begin() + static_cast<std::ptrdiff_t>(lines));
  lineBase_ = written_;
  cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(cells));
  cellBase_ = firstKept;
  text_.erase(0, textStart - textBase_);
  textBase_ = textStart;
  // After a very long line, the room it took goes back.
  if (text_.capacity() > 4 * std::max<size_t>(text_.size(), size_t{1} << 20)) text_.shrink_to_fit();
}

// ---- Entry points -----------------------------------------------------------

void alignColumns(std::string_view text, std::string& out) {
  ColumnAligner aligner(out, false);
  aligner.write(text);
  aligner.finish();
}

void trimLines(std::string_view text, std::string& out) {
  ColumnAligner::TrimmedOutput trimmed(out);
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
  trimmed.trim();
}

}  // namespace vask::goformat
