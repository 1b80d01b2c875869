#include "goformat/error_list.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "goformat/string_literal.h"

namespace vask::goformat {

std::string ReportedPos::text() const {
  std::string s = filename;
  if (line > 0) {
    if (!s.empty()) s += ":";
    s += std::to_string(line);
    if (column != 0) s += ":" + std::to_string(column);
  }
  return s.empty() ? "-" : s;
}

void ErrorList::addLineInfo(Pos start, int32_t size, std::string filename, int64_t line, int64_t column) {
  if (lineInfos_.empty() || (lineInfos_.back().start.offset < start.offset && start.offset < size)) {
    lineInfos_.push_back(LineInfo{start, std::move(filename), line, column});
  }
}

ReportedPos ErrorList::reported(Pos pos) const {
  auto it = std::upper_bound(lineInfos_.begin(), lineInfos_.end(), pos.offset,
                             [](int32_t offset, const LineInfo& info) { return offset < info.start.offset; });
  if (it == lineInfos_.begin()) return ReportedPos{{}, pos.line, pos.column};
  const LineInfo& info = *(it - 1);
  // Lines count on from the directive's; the column only on its own line,
  // and not at all once the directive left it unknown.
  const int64_t lines = pos.line - info.start.line;
  ReportedPos r{info.filename, info.line + lines, pos.column};
  if (info.column == 0) {
    r.column = 0;
  } else if (lines == 0) {
    r.column = info.column + (pos.offset - info.start.offset);
  }
  return r;
}

void ErrorList::add(Pos pos, std::string message) {
  ReportedPos at = reported(pos);
  ++count_;
  lastLine_ = at.line;
  if (count_ == 1 || std::tie(at.filename, at.line, at.column, message) <
                         std::tie(firstPos_.filename, firstPos_.line, firstPos_.column, firstMessage_)) {
    firstPos_ = std::move(at);
    firstMessage_ = std::move(message);
  }
}

std::string ErrorList::first() const {
  // Go leaves out a position that is neither valid nor in a named file. A
  // line directive can put a line feed in a file name or a message, which
  // must stay on one line.
  if (firstPos_.filename.empty() && firstPos_.line <= 0) return literalOnOneLine(firstMessage_);
  return literalOnOneLine(firstPos_.text() + ": " + firstMessage_);
}

std::string ErrorList::message() const {
  std::string text = first();
  if (count_ > 1) text += " (and " + std::to_string(count_ - 1) + " more errors)";
  return text;
}

}  // namespace vask::goformat
