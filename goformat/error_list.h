// The errors found while reading a source text. Only the first one by
// position is reported, as "LINE:COLUMN: message", but the list remembers the
// line of the latest one: the parser drops an error on the same line as the
// one before, since that is most likely a consequence of it.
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

 private:
  int count_ = 0;
  int32_t lastLine_ = 0;
  Pos firstPos_;
  std::string firstMessage_;
};

}  // namespace vask::goformat
