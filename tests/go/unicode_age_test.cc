#include "tests/go/unicode_age.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unicode_tables.h"
#include "tests/go/unicode_age_table.h"

namespace vask::gotools {
namespace {

TEST(UnicodeAge, FindsCharactersAssignedAfterUnicode13) {
  const struct {
    std::string text;
    bool newer;
  } cases[] = {
      {"", false},
      {"package db\n", false},
      {"caf\u00e9 \U0001F600 \u212A", false},  // Unicode 1.1 to 6.1
      {"\xff\xf0\x9f\xab", false},             // invalid bytes are no characters
      {"x\u0870", true},                       // ARABIC LETTER ALEF WITH ATTACHED FATHA, Unicode 14.0
      {"// \U0001FAD8\n", true},               // BEANS, Unicode 14.0
      {"\U0001F6DC", true},                    // WIRELESS, Unicode 15.0
  };
  for (const auto& c : cases) EXPECT_EQ(hasCharacterNewerThanGo(c.text), c.newer) << c.text;
}

// The ranges are sorted and apart, as the search needs, and hold only
// characters that vask's own tables have assigned.
TEST(UnicodeAge, RangesAreOrderedAndAssigned) {
  ASSERT_GT(kNewerThanGoCount, 0U);
  for (size_t i = 0; i < kNewerThanGoCount; ++i) {
    const CodePointRange& r = kNewerThanGo[i];
    ASSERT_LE(r.first, r.last);
    ASSERT_LT(r.last, unicode::kCodePoints);
    if (i > 0) {
      ASSERT_GT(r.first, kNewerThanGo[i - 1].last + 1) << "ranges " << i - 1 << " and " << i;
    }
    for (char32_t c = r.first; c <= r.last; ++c) {
      ASSERT_NE(unicode::category(c), unicode::Category::Cn) << "U+" << std::hex << uint32_t{c};
    }
  }
}

}  // namespace
}  // namespace vask::gotools
