// The quoting routine against an independent reading of Go literals.
#include <unicode/uchar.h>

#include <vector>

#include "base/text.h"
#include "fuzz/checks/checks.h"
#include "fuzz/checks/code_points.h"
#include "fuzz/checks/go_literal.h"

namespace vask::fuzz {
namespace {

// What may stand unescaped in the literal: letters, marks, numbers,
// punctuation, symbols and the ASCII blank. Anything else (controls, other
// spaces, line and paragraph separators, format characters) could break the
// line or hide in it.
bool isShownAsItself(char32_t c) {
  if (c == ' ') return true;
  constexpr uint32_t kShown = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & kShown) != 0;
}

}  // namespace

std::string quoteViolation(std::string_view text) {
  const std::string literal = text::goQuote(text);
  std::string appended = "x";
  text::appendGoQuoted(appended, text);
  if (appended != "x" + literal) return "appendGoQuoted and goQuote disagree";

  std::vector<char32_t> chars;
  if (!decodeStrict(literal, chars)) return "literal " + describe(literal) + " is not valid UTF-8";
  for (const char32_t c : chars) {
    if (!isShownAsItself(c)) return "literal " + describe(literal) + " holds an unescaped non-printable character";
  }
  const DecodedLiteral decoded = decodeGoStringLiteral(literal);
  if (!decoded.error.empty()) return "literal " + describe(literal) + " is not valid Go: " + decoded.error;
  if (decoded.value != text) {
    return "literal " + describe(literal) + " decodes to " + describe(decoded.value) + ", not to the input";
  }
  return "";
}

}  // namespace vask::fuzz
