/*
 * Connects the property functions to a fuzzer: each wrapper runs one property and hands its text
 * to abortOn, which ends the process unless that text is empty.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz/checks/checks.h"

namespace vask::fuzz {
namespace {

void abortOn(const char* property, const std::string& violation) {
  if (violation.empty()) return;
  // Printed first, because abort does not return.
  std::fprintf(stderr, "%s property violated: %s\n", property, violation.c_str());
  std::abort();
}

}  // namespace

void checkReader(std::string_view schema) { abortOn("reader", readerViolation(schema)); }
void checkFormatter(std::string_view source) { abortOn("formatter", formatterViolation(source)); }
void checkQuote(std::string_view text) { abortOn("quote", quoteViolation(text)); }
void checkRun(std::string_view schema) { abortOn("run", runViolation(schema)); }

}  // namespace vask::fuzz
