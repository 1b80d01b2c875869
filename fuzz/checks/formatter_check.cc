// The formatter is a fixed point on everything it accepts.
#include <cctype>

#include "fuzz/checks/checks.h"
#include "fuzz/checks/code_points.h"
#include "goformat/format.h"

namespace vask::fuzz {
namespace {

// Whether the message reads "LINE:COLUMN: text", both numbers from 1, and
// stays on one line (it ends up on the one "Error: " line of the command).
bool isPositionedMessage(std::string_view m) {
  if (m.find('\n') != std::string_view::npos) return false;
  for (int part = 0; part < 2; ++part) {
    size_t digits = 0;
    while (digits < m.size() && std::isdigit(static_cast<unsigned char>(m[digits]))) ++digits;
    if (digits == 0 || m[0] == '0' || digits == m.size() || m[digits] != ':') return false;
    m.remove_prefix(digits + 1);
  }
  return m.size() > 1 && m[0] == ' ';
}

}  // namespace

std::string formatterViolation(std::string_view source) {
  const Result<std::string> once = goformat::format(source);
  if (!once) {
    if (!isPositionedMessage(once.error().message())) {
      return "error message not of the form LINE:COLUMN: text: " + describe(once.error().message());
    }
    return "";
  }
  const Result<std::string> twice = goformat::format(*once);
  if (!twice) return "its own output is refused: " + describe(twice.error().message());
  if (*twice != *once) return "formatting its own output changes it";
  return "";
}

}  // namespace vask::fuzz
