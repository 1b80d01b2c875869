// The formatter is a fixed point on everything it accepts, and, with the
// go/format oracle at hand, gives what go/format gives: the same text, or
// the same message (with the go/format of another Go release than the one
// vask follows, the same text where both format it). Without the oracle its messages are held to the forms
// that Go's own messages take.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "fuzz/checks/checks.h"
#include "fuzz/checks/code_points.h"
#include "fuzz/checks/go_message.h"
#include "goformat/format.h"
#include "tests/go/oracle_compare.h"

namespace vask::fuzz {
namespace {

std::string formViolation(const std::string& message) {
  if (isGoPositionedMessage(message)) return "";
  return "error message not of the form [FILE:]LINE[:COLUMN]: text: " + describe(message);
}

// The oracle that VASK_FUZZ_GO_ORACLE names (tests/go/format_oracle, as
// fuzz/run builds it), one process for the whole run; none without it.
gotools::FormatOracle* goOracle() {
  static const std::unique_ptr<gotools::FormatOracle> oracle = []() -> std::unique_ptr<gotools::FormatOracle> {
    const char* program = std::getenv("VASK_FUZZ_GO_ORACLE");
    if (program == nullptr || *program == '\0') return nullptr;
    return std::make_unique<gotools::FormatOracle>(program);
  }();
  return oracle.get();
}

// A text left out of the comparison for a deviation that is known and
// intended. With VASK_FUZZ_DEVIATIONS naming a directory (fuzz/run sets it),
// each such text adds a line with its hash to KIND.log there, which every
// fuzzing process appends to, and the first few of each process are kept as
// KIND-HASH, so that the run can count them and show some.
void recordDeviation(const std::string& kind, std::string_view source) {
  const char* dir = std::getenv("VASK_FUZZ_DEVIATIONS");
  if (dir == nullptr || *dir == '\0') return;
  static int kept = 0;
  constexpr int kKeptPerProcess = 10;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string_view>{}(source));
  const std::string base = std::string(dir) + "/" + kind;
  std::ofstream(base + ".log", std::ios::app) << hash << '\n';
  if (kept < kKeptPerProcess) {
    ++kept;
    std::ofstream(base + "-" + hash, std::ios::binary) << source;
  }
}

// What differs from go/format, by the rules of the differential test. Texts
// that are not compared still have their messages held to Go's forms.
std::string goViolation(std::string_view source, gotools::FormatOracle& oracle) {
  const gotools::Comparison c = gotools::compareWithGo(source, oracle);
  switch (c.verdict) {
    case gotools::Verdict::BothFormatted:
    case gotools::Verdict::BothFailed:
      return "";
    case gotools::Verdict::PastNestingLimit:
      recordDeviation("past-nesting-limit", source);
      [[fallthrough]];
    case gotools::Verdict::Refused:
    case gotools::Verdict::NewerUnicode:
    case gotools::Verdict::BothFailedOtherWording:
    case gotools::Verdict::OtherAcceptance:
      return c.vask ? "" : formViolation(c.vask.error().message());
    case gotools::Verdict::Differing:
      break;
  }
  return "differs from go/format: vask " + describe(c.vask ? *c.vask : c.vask.error().message()) + ", go/format " +
         describe(c.go.text);
}

}  // namespace

std::string formatterViolation(std::string_view source) {
  const Result<std::string> once = goformat::format(source);
  if (once) {
    const Result<std::string> twice = goformat::format(*once);
    if (!twice) return "its own output is refused: " + describe(twice.error().message());
    if (*twice != *once) return "formatting its own output changes it";
  }
  if (gotools::FormatOracle* oracle = goOracle()) return goViolation(source, *oracle);
  return once ? "" : formViolation(once.error().message());
}

}  // namespace vask::fuzz
