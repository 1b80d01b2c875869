#include "tests/go/oracle_compare.h"

#include "goformat/checker.h"
#include "goformat/format.h"
#include "tests/go/unicode_age.h"

namespace vask::gotools {

std::string onOneLine(std::string_view message) {
  std::string out;
  for (const char c : message) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string firstError(const std::string& message) { return message.substr(0, message.find(" (and ")); }

bool wordsMessagesAsVask(std::string_view version) {
  // "go1.19" itself, or a point release of it; not go1.190.
  return version.starts_with(kMessagesOfGo) &&
         (version.size() == kMessagesOfGo.size() || version[kMessagesOfGo.size()] == '.');
}

Comparison compareWithGo(std::string_view input, FormatOracle& oracle) {
  Comparison c;
  if (hasCharacterNewerThanGo(input)) {
    c.verdict = Verdict::NewerUnicode;
    return c;
  }
  c.vask = goformat::format(input);
  // A refusal names the construct last; a file name that a line directive
  // gave can say "not supported" too, earlier in a message of Go's.
  if (!c.vask && c.vask.error().message().ends_with(" not supported")) {
    c.verdict = Verdict::Refused;
    return c;
  }
  c.go = oracle.format(input);
  if (c.go.formatted && c.vask && *c.vask == c.go.text) {
    c.verdict = Verdict::BothFormatted;
  } else if (!c.go.formatted && !c.vask && c.vask.error().message() == onOneLine(c.go.text)) {
    c.verdict = Verdict::BothFailed;
  } else if (!wordsMessagesAsVask(oracle.goVersion()) && !(c.go.formatted && c.vask)) {
    c.verdict = c.go.formatted == bool(c.vask) ? Verdict::BothFailedOtherWording : Verdict::OtherAcceptance;
  } else if (!c.vask && goformat::nestsPastLimit(input)) {
    c.verdict = Verdict::PastNestingLimit;
  }
  return c;
}

}  // namespace vask::gotools
