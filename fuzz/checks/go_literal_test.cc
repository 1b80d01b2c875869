// The quote target is only as good as its reading of Go literals, so that
// reading is held to the language here: what it accepts, what it refuses.
#include "fuzz/checks/go_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace vask::fuzz {
namespace {

TEST(GoLiteral, DecodesEveryEscape) {
  const struct {
    std::string literal;
    std::string value;
  } cases[] = {
      {R"("")", ""},
      {R"("a b")", "a b"},
      {R"("\a\b\f\n\r\t\v\\\"")", "\a\b\f\n\r\t\v\\\""},
      {R"("\x00\xff\xFF")", std::string("\0\xff\xff", 3)},
      {R"("\101\377\000")", std::string("A\xff\0", 3)},
      {R"("\u00e9\U0001F600")", "\xc3\xa9\xf0\x9f\x98\x80"},
      {"\"caf\xc3\xa9\t\"", "caf\xc3\xa9\t"},
      {"\"a\rb\"", "a\rb"},
  };
  for (const auto& c : cases) {
    const DecodedLiteral d = decodeGoStringLiteral(c.literal);
    EXPECT_EQ(d.error, "") << c.literal;
    EXPECT_EQ(d.value, c.value) << c.literal;
  }
}

TEST(GoLiteral, RefusesWhatTheLexerRefuses) {
  const std::string cases[] = {
      "",
      "\"",
      "'a'",
      "`a`",
      "\"a",
      "\"a\"b\"",
      "\"a\nb\"",
      R"("\")",
      R"("\q")",
      R"("\'")",
      R"("\x4")",
      R"("\xg0")",
      R"("\400")",
      R"("\08")",
      R"("\u12")",
      R"("\uD800")",
      R"("\U00110000")",
      std::string("\"a\0\"", 4),
      "\"\xef\xbb\xbf\"",
      "\"\xff\"",
      "\"\xc0\xaf\"",
      "\"\xed\xa0\x80\"",
  };
  for (const std::string& literal : cases) {
    EXPECT_NE(decodeGoStringLiteral(literal).error, "") << literal;
  }
}

}  // namespace
}  // namespace vask::fuzz
