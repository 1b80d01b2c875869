#include "fuzz/checks/go_message.h"

#include <cctype>
#include <cstddef>

namespace vask::fuzz {
namespace {

// The length of the decimal number at the end of s, 0 if there is none or
// it is not one that Go prints for a line or column (from 1, no leading 0).
size_t trailingNumber(std::string_view s) {
  size_t digits = 0;
  while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[s.size() - 1 - digits]))) ++digits;
  if (digits == 0 || s[s.size() - digits] == '0') return 0;
  return digits;
}

// Whether p is LINE, LINE:COLUMN, FILE:LINE or FILE:LINE:COLUMN. A file name
// can hold anything but a line feed, colons and digits too, so that "a:3:7"
// is a position whichever way it is read; it is never empty (Go then writes
// no "FILE:").
bool isGoPosition(std::string_view p) {
  const size_t digits = trailingNumber(p);
  if (digits == 0) return false;
  if (digits == p.size()) return true;
  return p[p.size() - digits - 1] == ':' && p.size() > digits + 1;
}

}  // namespace

bool isGoPositionedMessage(std::string_view message) {
  if (message.find('\n') != std::string_view::npos) return false;
  // The file name may hold ": " too: any one of them may end the position.
  for (size_t sep = message.find(": "); sep != std::string_view::npos; sep = message.find(": ", sep + 1)) {
    if (message.size() > sep + 2 && isGoPosition(message.substr(0, sep))) return true;
  }
  return false;
}

}  // namespace vask::fuzz
