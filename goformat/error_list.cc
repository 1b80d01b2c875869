#include "goformat/error_list.h"

#include <tuple>
#include <utility>

namespace vask::goformat {

void ErrorList::add(Pos pos, std::string message) {
  ++count_;
  lastLine_ = pos.line;
  if (count_ == 1 || std::tie(pos.line, pos.column, message) <
                         std::tie(firstPos_.line, firstPos_.column, firstMessage_)) {
    firstPos_ = pos;
    firstMessage_ = std::move(message);
  }
}

std::string ErrorList::first() const {
  return std::to_string(firstPos_.line) + ":" + std::to_string(firstPos_.column) + ": " + firstMessage_;
}

std::string ErrorList::message() const {
  std::string text = first();
  if (count_ > 1) text += " (and " + std::to_string(count_ - 1) + " more errors)";
  return text;
}

}  // namespace vask::goformat
