#include "goformat/comment_queue.h"

#include <algorithm>
#include <string_view>

namespace vask::goformat {
namespace {

bool spansLines(std::span<const Comment> list) {
  const int32_t line = list[0].pos.line;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0 && list[i].pos.line != line) return true;
    const std::string_view t = list[i].text;
    if (t.size() >= 2 && (t[1] == '/' || t.find('\n') != std::string_view::npos)) return true;
  }
  return false;
}

}  // namespace

void CommentQueue::add(const Comment& c) {
  if (groupStart_ == comments_.size()) compact();  // a new group: room first
  comments_.push_back(c);
}

void CommentQueue::endGroup(Pos lineAfter) {
  const std::span<const Comment> list(comments_.data() + groupStart_, comments_.size() - groupStart_);
  groups_.push_back(Group{static_cast<uint32_t>(comments_.size()), spansLines(list), lineAfter});
  groupStart_ = comments_.size();
  if (size() == 1) frontOffset_ = list[0].pos.offset;
}

std::span<const Comment> CommentQueue::group(size_t i) const {
  const size_t g = head_ + i;
  const size_t start = g == 0 ? 0 : groups_[g - 1].end;
  return {comments_.data() + start, groups_[g].end - start};
}

void CommentQueue::dropFront() {
  ++head_;
  frontOffset_ = size() > 0 ? group(0)[0].pos.offset : kNone;
}

// Drops the storage of the groups already taken off, when they are at least
// half of it: each comment is moved at most once on average.
void CommentQueue::compact() {
  if (groups_.capacity() == 0) {
    // Enough for a small file, so that it takes no regrowing.
    groups_.reserve(32);
    comments_.reserve(32);
  }
  if (head_ == groups_.size()) {
    comments_.clear();
    groups_.clear();
    head_ = 0;
    groupStart_ = 0;
    return;
  }
  if (head_ < 32 || 2 * head_ < groups_.size()) return;
  const uint32_t dropped = groups_[head_ - 1].end;
  comments_.erase(comments_.begin(), comments_.begin() + dropped);
  groups_.erase(groups_.begin(), groups_.begin() + static_cast<std::ptrdiff_t>(head_));
  for (Group& g : groups_) g.end -= dropped;
  head_ = 0;
  groupStart_ -= dropped;
}

}  // namespace vask::goformat
