/*
 * Checks verdictOf alone, with go/format's answers written by hand, so that no oracle process is
 * needed. Two real refusals by vask, one of a deeply nested text and one of a shallow text, are
 * paired with different answers and releases, and each row names the verdict expected.
 */
#include "tests/go/oracle_compare.h"

#include <gtest/gtest.h>

#include <string>

#include "goformat/format.h"

namespace vask::gotools {
namespace {

// A text past the nesting limit is taken as vask's first error only when
// go/format failed too and begins its message with the same error; any
// other answer is judged as for every text.
TEST(OracleCompare, NestingPastTheLimitIsExcusedOnlyWhereTheFirstErrorsAgree) {
  // 1200 open parentheses are meant to pass the nesting limit, the three below to stay within it;
  // both texts are left unclosed so that vask fails on them.
  const std::string deep = "package p\n\nvar x = " + std::string(1200, '(') + "\n";
  const std::string shallow = "package p\n\nvar x = (((\n";
  const Result<std::string> deepVask = goformat::format(deep);
  const Result<std::string> shallowVask = goformat::format(shallow);
  ASSERT_FALSE(deepVask);
  ASSERT_FALSE(shallowVask);
  // firstError cuts at " (and ", so a row that appends " (and 9 more errors)" keeps the same first
  // error.
  const std::string deepFirst = firstError(deepVask.error().message());
  const std::string shallowFirst = firstError(shallowVask.error().message());
  // input and vask are references, so the strings and results above must outlive the table.
  const struct {
    const char* name;
    const std::string& input;
    const Result<std::string>& vask;
    OracleAnswer go;
    const char* goVersion;
    Verdict verdict;
  } cases[] = {
      {"the same first error, more after it",
       deep,
       deepVask,
       {false, deepFirst + " (and 9 more errors)"},
       "go1.19.8",
       Verdict::PastNestingLimit},
      {"another first error",
       deep,
       deepVask,
       {false, "x.go:1:1: expected 'package', found 'EOF'"},
       "go1.19.8",
       Verdict::Differing},
      {"go/format formatted it", deep, deepVask, {true, "package p\n"}, "go1.19.8", Verdict::Differing},
      {"the whole message agrees",
       deep,
       deepVask,
       {false, deepVask.error().message()},
       "go1.19.8",
       Verdict::BothFailed},
      {"within the limit, the same first error",
       shallow,
       shallowVask,
       {false, shallowFirst + " (and 9 more errors)"},
       "go1.19.8",
       Verdict::Differing},
      {"another Go release, formatted", deep, deepVask, {true, "package p\n"}, "go1.24.4", Verdict::OtherAcceptance},
      {"another Go release, another error",
       deep,
       deepVask,
       {false, "x.go:1:1: expected 'package', found 'EOF'"},
       "go1.24.4",
       Verdict::BothFailedOtherWording},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(verdictOf(c.input, c.vask, c.go, c.goVersion), c.verdict) << c.name;
  }
}

}  // namespace
}  // namespace vask::gotools
