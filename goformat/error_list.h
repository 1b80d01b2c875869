// The errors found while reading a source text, reported as Go's own tools
// report them: the first one by line, column and message text, as
// "LINE:COLUMN: message", and the number of the others. Only those are kept,
// whatever the count. The list also remembers the line of the latest one:
// a parser drops an error on the same line as the one before, since that is
// most likely a consequence of it.
#pragma once

#include <string>

#include "goformat/position.h"

namespace vask::goformat {

class ErrorList {
 public:
  void add(Pos pos, std::string message);

  bool empty() const { return count_ == 0; }
  int count() const { return count_; }
  // The line of the error added last, 0 if none.
  int32_t lastLine() const { return lastLine_; }
  // The first error by line, column and then message text.
  std::string first() const;
  // The first error, followed by " (and N more errors)" when there are N
  // others.
  std::string message() const;

 private:
  int count_ = 0;
  int32_t lastLine_ = 0;
  Pos firstPos_;
  std::string firstMessage_;
};

}  // namespace vask::goformat
