// The comments between the parser and the printer. The parser adds comment
// groups as it reads them; the printer takes them off the front as it places
// them between the tokens. Only the groups read but not yet printed are held,
// which is a few at a time, however long the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "goformat/ast.h"

namespace vask::goformat {

class CommentQueue {
 public:
  // The offset reported for the front group when there is none.
  static constexpr int64_t kNone = int64_t{1} << 30;

  // Adding: comments on adjacent lines, with no token between them, make a
  // group; endGroup closes it. Spans handed out before may not survive.
  // lineAfter is the position one byte after the group's end, the start of
  // the next line if the group ends its line; it is needed, and given, only
  // for a group that starts in column 1 and ends before the end of the text.
  void add(const Comment& c);
  void endGroup(Pos lineAfter);

  // Taking off: the groups added and not yet dropped, front first. Spans
  // stay valid until the next add.
  size_t size() const { return groups_.size() - head_; }
  std::span<const Comment> group(size_t i) const;
  // Whether group i spans lines or holds a //-comment, so that printing it
  // breaks the line.
  bool hasNewline(size_t i) const { return groups_[head_ + i].newline; }
  Pos lineAfter(size_t i) const { return groups_[head_ + i].lineAfter; }
  // The offset of the front group's first comment, kNone if empty.
  int64_t frontOffset() const { return frontOffset_; }
  bool frontHasNewline() const { return hasNewline(0); }
  void dropFront();

 private:
  struct Group {
    uint32_t end;  // index in comments_ after the group's last comment
    bool newline;
    Pos lineAfter;
  };

  void compact();

  std::vector<Comment> comments_;
  std::vector<Group> groups_;
  size_t head_ = 0;        // groups before it have been dropped
  size_t groupStart_ = 0;  // in comments_, of the group being added
  int64_t frontOffset_ = kNone;
};

}  // namespace vask::goformat
