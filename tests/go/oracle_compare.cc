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
  c.verdict = verdictOf(input, c.vask, c.go, oracle.goVersion());
  return c;
}

Verdict verdictOf(std::string_view input, const Result<std::string>& vask, const OracleAnswer& go,
                  std::string_view goVersion) {
  if (go.formatted && vask && *vask == go.text) return Verdict::BothFormatted;
  if (go.formatted || vask) {
    if (!wordsMessagesAsVask(goVersion) && !(go.formatted && vask)) return Verdict::OtherAcceptance;
    return Verdict::Differing;
  }
  // Both failed.
  const std::string goMessage = onOneLine(go.text);
  if (vask.error().message() == goMessage) return Verdict::BothFailed;
  if (!wordsMessagesAsVask(goVersion)) return Verdict::BothFailedOtherWording;
  // Past its nesting limit vask stops at its first error, which must still
  // be go/format's; the rest of the message is what vask cannot know.
  if (goformat::nestsPastLimit(input) && firstError(vask.error().message()) == firstError(goMessage)) {
    return Verdict::PastNestingLimit;
  }
  return Verdict::Differing;
}

}  // namespace vask::gotools
