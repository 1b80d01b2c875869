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

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vask::goformat {

inline constexpr char kEscape = '\xff';  // never part of UTF-8 text

// Appends text, laid out and trimmed, to out.
void alignColumns(std::string_view text, std::string& out);

// Appends text to out with the kEscape bytes dropped, vertical tabs and
// formfeeds turned into tabs and line feeds, and blanks and tabs before a
// line end (or the end) dropped, except inside escaped text; that is, the
// trimming of alignColumns without the alignment.
void trimLines(std::string_view text, std::string& out);

}  // namespace vask::goformat
