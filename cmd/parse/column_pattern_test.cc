// The column pattern's scan and the quick trim against their plain forms.
#include "cmd/parse/column_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/text.h"

namespace vask {
namespace {

// "name|type", or "no match".
std::string show(const std::optional<ColumnMatch>& m) {
  // Turning a missing match into text lets one string comparison cover both whether there is a
  // match and what its groups are.
  if (!m) return "no match";
  return std::string(m->name) + "|" + std::string(m->type);
}

// Joins between zero and most fragments, repeats allowed. With most at 1 and a single fragment,
// that fragment appears about half the time.
std::string randomText(std::mt19937& rng, const std::vector<std::string_view>& fragments, size_t most) {
  std::string s;
  for (size_t n = rng() % (most + 1); n > 0; --n) s += fragments[rng() % fragments.size()];
  return s;
}

// Both matchers must meet the same expectation. A line feed may stand in the blank run, as in
// "id\n\nint", but not in the type, as in "id int\nx".
TEST(MatchColumn, FindsTheGroups) {
  struct Case {
    std::string_view piece;
    std::string_view want;
  } cases[] = {
      {"id int", "id|int"},
      {"`id` int NOT NULL", "id|int NOT NULL"},
      {"`id\tint", "id|int"},
      {"id`  int", "id|int"},
      {"id \xC2\xA0int", "id|\xC2\xA0int"},
      {"id  ", "id| "},  // the blank run gives its last character back
      {"id \n", "no match"},
      {"id int\nx", "no match"},
      {"id\n\nint", "id|int"},
      {"id", "no match"},
      {"id,int", "no match"},
      {"``id int", "no match"},
      {"\"id\" int", "no match"},
      {"", "no match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    EXPECT_EQ(show(matchColumn(c.piece)), c.want);
    EXPECT_EQ(show(matchColumnWithGroups(c.piece)), c.want);
  }
}

TEST(MatchColumn, AgreesWithTheGroupsOfRe2) {
  // Each fragment is whole UTF-8, so every piece meets matchColumn's precondition.
  const std::vector<std::string_view> fragments = {
      "`",   "id",       "a_1",          "9",        " ",        " ", "\t", "\n", "\r", "\f", "\v",
      "int", "\xC2\xA0", "\xE2\x84\xAA", "\xC5\xBF", "\xC3\xA9", "(", ")",  "'",  "\"", ",",  "-",
  };
  // A fixed seed makes a failure repeatable.
  std::mt19937 rng(7);
  size_t matched = 0;
  for (int i = 0; i < 100000; ++i) {
    // The piece is built in the order of the pattern, because purely random text would seldom
    // match. "\xC3\xA9" in the name and "\v" among the blanks add near misses.
    std::string piece = randomText(rng, {"`"}, 1) + randomText(rng, {"id", "a_1", "\xC3\xA9"}, 2);
    piece += randomText(rng, {"`"}, 1) + randomText(rng, {" ", "\t", "\n", "\v"}, 3);
    piece += randomText(rng, fragments, 6);
    const std::optional<ColumnMatch> fast = matchColumn(piece);
    ASSERT_EQ(show(fast), show(matchColumnWithGroups(piece))) << ::testing::PrintToString(piece);
    if (fast) {
      ++matched;
      // Equal text is not enough: for "id  " the type is one blank, and only the address tells the
      // second blank from the first.
      ASSERT_EQ(fast->type.data(), matchColumnWithGroups(piece)->type.data());
    }
  }
  // Keeps the loop from passing on pieces that hardly ever match.
  EXPECT_GT(matched, 10000u);
}

TEST(TrimWhiteSpace, AgreesWithTrimSpace) {
  // Includes broken UTF-8 and U+200B, which is not white space, beside blanks of one to three
  // bytes.
  const std::vector<std::string_view> fragments = {
      " ",        "\t",       "\v",           "\f",           "\r",           "\n",
      "\xC2\x85", "\xC2\xA0", "\xE2\x80\x80", "\xE2\x80\x8B", "\xE3\x80\x80", "a",
      "\xC3\xA9", "\xFF",     "\xE2\x82",     "\x1C",
  };
  std::mt19937 rng(11);
  for (int i = 0; i < 100000; ++i) {
    const std::string s = randomText(rng, fragments, 6);
    const std::string_view quick = trimWhiteSpace(s);
    const std::string_view plain = text::trimSpace(s);
    ASSERT_EQ(quick, plain) << ::testing::PrintToString(s);
    // For an empty result only the emptiness has to agree, not the address.
    if (!plain.empty()) {
      ASSERT_EQ(quick.data(), plain.data());
    }
  }
}

}  // namespace
}  // namespace vask
