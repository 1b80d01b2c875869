// One input through vask's formatter and go/format, and what the two made of
// it, by the rules the differential test and the formatter fuzzer share.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "tests/go/format_oracle.h"

namespace vask::gotools {

// The Go release whose go/format vask's messages follow, word for word.
inline constexpr std::string_view kMessagesOfGo = "go1.19";

// Whether go/format of the Go release version (as runtime.Version gives
// it: "go1.19.8", "go1.24.4") is the one vask follows: a release of the same
// minor version. Other releases word some messages otherwise, and their
// parsers refuse some texts that Go 1.19's takes and take some that it
// refuses, so with them only the texts that both format are compared.
bool wordsMessagesAsVask(std::string_view version);

enum class Verdict {
  BothFormatted,  // the same text
  BothFailed,     // the same message, line feeds in literals aside
  // go/format of another Go release (wordsMessagesAsVask), not compared:
  BothFailedOtherWording,  // both failed, whatever the messages
  OtherAcceptance,         // one of the two formatted the text, the other refused it
  Refused,                 // vask: outside the Go it handles; not compared
  NewerUnicode,            // a character Go 1.19 does not know; not compared
  // Both failed on a text nested deeper than vask's checker follows, where
  // vask gives its first error alone and that is go/format's first error;
  // the rest of the message is not compared
  PastNestingLimit,
  Differing,
};

struct Comparison {
  Verdict verdict = Verdict::Differing;
  Result<std::string> vask = std::string();
  OracleAnswer go;  // not asked when the verdict is Refused or NewerUnicode
};

Comparison compareWithGo(std::string_view input, FormatOracle& oracle);

// The verdict on vask's and go/format's answers for input, given by the Go
// release goVersion, when neither refused nor newer Unicode decided it.
Verdict verdictOf(std::string_view input, const Result<std::string>& vask, const OracleAnswer& go,
                  std::string_view goVersion);

// go/format's message as vask writes it: vask writes a line feed inside a
// quoted literal as \n, so that the message stays one line.
std::string onOneLine(std::string_view message);

// The message without the count of further errors.
std::string firstError(const std::string& message);

}  // namespace vask::gotools
