/*
 * Checks the decoder against literal byte strings. walk() moves through a text by the size each
 * result reports, so one list of numbers tests validity, length and advance together. The second
 * test compares code point values and passes what append() builds on to runeCount() and isValid().
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace vask::utf8 {
namespace {

// Sizes of the characters that decode() walks through, 0 marking an invalid byte.
std::vector<int> walk(std::string_view s) {
  std::vector<int> sizes;
  for (size_t i = 0; i < s.size();) {
    const Decoded d = decode(s, i);
    sizes.push_back(d.valid ? static_cast<int>(d.size) : 0);
    // Relies on an invalid byte having size 1; a size of 0 would keep the loop here for ever.
    i += d.size;
  }
  return sizes;
}

TEST(Utf8, WalksValidAndInvalidSequences) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<int> sizes;
  } cases[] = {
      {"ascii", "ab", {1, 1}},
      {"two three four", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {2, 3, 4}},
      {"truncated three-byte", "\xE2\x82", {0, 0}},
      {"surrogate", "\xED\xA0\x80", {0, 0, 0}},
      {"overlong two-byte", "\xC0\xAF", {0, 0}},
      {"overlong three-byte", "\xE0\x80\xAF", {0, 0, 0}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {0, 0, 0, 0}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {4}},
      {"lone continuation and FF",
       "\x80\xFF"
       "a",
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(walk(c.text), c.sizes);
  }
}

TEST(Utf8, DecodesCodePointsAndCountsRunes) {
  EXPECT_EQ(decode("\xE2\x84\xAA", 0).rune, U'\u212A');
  EXPECT_EQ(decode("\xFF", 0).rune, kReplacement);
  std::string s;
  // One code point of each encoded length, 1 to 4 bytes, so s holds ten bytes but four runes.
  for (char32_t r : {U'a', U'\u017F', U'\u212A', U'\U0001F600'}) append(s, r);
  EXPECT_EQ(s, "a\xC5\xBF\xE2\x84\xAA\xF0\x9F\x98\x80");
  EXPECT_EQ(runeCount(s), 4u);
  EXPECT_TRUE(isValid(s));
  EXPECT_FALSE(isValid("a\xC0"));
}

}  // namespace
}  // namespace vask::utf8
