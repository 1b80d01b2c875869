// The errors found while reading a source text, reported as Go's own tools
// report them: the first one by file name, line, column and message text, as
// "LINE:COLUMN: message", and the number of the others. Only those are kept,
// whatever the count. The list also remembers the line of the latest one:
// a parser drops an error on the same line as the one before, since that is
// most likely a consequence of it.
//
// Line directives (//line name:line[:column]) change where later errors
// are said to be; the scanner records them here, and every position is
// translated when its error is added, as Go translates it then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "goformat/position.h"

namespace vask::goformat {

// A position as a message gives it: a line and column 0 mean unknown.
struct ReportedPos {
  std::string filename;
  int64_t line = 0;
  int64_t column = 0;

  // "file:line:column", without the parts that are missing.
  std::string text() const;
};

class ErrorList {
 public:
  void add(Pos pos, std::string message);

  // From start on (the position just after a line directive), positions
  // are reported as filename at line and column, column 0 for unknown.
  // Like Go, only the first directive counts if it is at the end of a text
  // of size bytes, and each later one must start after the one before.
  void addLineInfo(Pos start, int32_t size, std::string filename, int64_t line, int64_t column);
  ReportedPos reported(Pos pos) const;
  // The line of reported(pos), quickly where no directive moved lines.
  int64_t reportedLine(Pos pos) const { return lineInfos_.empty() ? pos.line : reported(pos).line; }

  bool empty() const { return count_ == 0; }
  int count() const { return count_; }
  // The reported line of the error added last, 0 if none.
  int64_t lastLine() const { return lastLine_; }
  // Whether pos is reported on the line of the error added last.
  bool onLastLine(Pos pos) const { return !empty() && reported(pos).line == lastLine_; }
  // The first error by position and then message text.
  std::string first() const;
  // The first error, followed by " (and N more errors)" when there are N
  // others.
  std::string message() const;

 private:
  struct LineInfo {
    Pos start;
    std::string filename;
    int64_t line;
    int64_t column;
  };

  int count_ = 0;
  int64_t lastLine_ = 0;
  ReportedPos firstPos_;
  std::string firstMessage_;
  std::vector<LineInfo> lineInfos_;
};

}  // namespace vask::goformat
