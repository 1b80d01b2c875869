// The formatter is a fixed point on everything it accepts, and, with the
// go/format oracle at hand, gives what go/format gives.
#include <cctype>
#include <cstdlib>
#include <memory>

#include "fuzz/checks/checks.h"
#include "fuzz/checks/code_points.h"
#include "goformat/format.h"
#include "tests/go/oracle_compare.h"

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

// What differs from go/format, by the rules of the differential test.
std::string goViolation(std::string_view source) {
  gotools::FormatOracle* oracle = goOracle();
  if (oracle == nullptr) return "";
  const gotools::Comparison c = gotools::compareWithGo(source, *oracle);
  if (c.verdict != gotools::Verdict::Differing) return "";
  return "differs from go/format: vask " + describe(c.vask ? *c.vask : c.vask.error().message()) + ", go/format " +
         describe(c.go.text);
}

}  // namespace

std::string formatterViolation(std::string_view source) {
  const Result<std::string> once = goformat::format(source);
  if (!once) {
    if (!isPositionedMessage(once.error().message())) {
      return "error message not of the form LINE:COLUMN: text: " + describe(once.error().message());
    }
    return goViolation(source);
  }
  const Result<std::string> twice = goformat::format(*once);
  if (!twice) return "its own output is refused: " + describe(twice.error().message());
  if (*twice != *once) return "formatting its own output changes it";
  return goViolation(source);
}

}  // namespace vask::fuzz
