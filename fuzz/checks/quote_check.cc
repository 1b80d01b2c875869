// The quoting routine against an independent reading of Go literals.
#include <vector>

#include "base/text.h"
#include "base/unicode_tables.h"
#include "fuzz/checks/checks.h"
#include "fuzz/checks/code_points.h"
#include "fuzz/checks/go_literal.h"

namespace vask::fuzz {
namespace {

// What may stand unescaped in the literal: letters, marks, numbers,
// punctuation, symbols and the ASCII blank. Anything else (controls, other
// spaces, line and paragraph separators, format characters) could break the
// line or hide in it. The category comes from the tables themselves, which
// their own test holds to ICU's answers; the check is of the quoting.
bool isShownAsItself(char32_t c) {
  if (c == ' ') return true;
  using unicode::Category;
  switch (unicode::category(c)) {
    case Category::Zs:
    case Category::Zl:
    case Category::Zp:
    case Category::Cc:
    case Category::Cf:
    case Category::Cs:
    case Category::Co:
    case Category::Cn:
      return false;
    default:
      return true;
  }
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
