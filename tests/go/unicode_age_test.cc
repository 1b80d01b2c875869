#include "tests/go/unicode_age.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace vask::gotools
