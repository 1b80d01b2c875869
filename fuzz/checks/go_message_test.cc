// Without go/format at hand, the formatter target accepts a message by its
// form alone: every form that Go writes, and nothing it never writes.
#include "fuzz/checks/go_message.h"

#include <gtest/gtest.h>

#include <string>

namespace vask::fuzz {
namespace {

TEST(GoMessage, AcceptsEveryPositionGoWrites) {
  const std::string cases[] = {
      "3:1: expected 'package', found 'EOF'",
      "12:40: expected ';', found x (and 3 more errors)",
      // A line directive with a file name, with or without a column.
      "a.go:37: expected 'package', found 13 (and 21 more errors)",
      "a.go:5:2: expected declaration, found 'IDENT' x",
      // A line directive with a line alone and no file name.
      "5: expected declaration, found x",
      // File names hold colons, digits and spaces; the cleaned path of one.
      "C:/x/y:7: expected 'package', found 'IDENT' p",
      "dir/3:4:9: illegal character U+0023 '#'",
      "09:05:0n  not supported:37: expected 'package', found 13",
      "a: b:2: expected 'IDENT', found 'EOF'",
      // A line feed in a quoted literal, as vask writes it.
      "2:9: expected ';', found \"a\\nb\"",
  };
  for (const std::string& m : cases) EXPECT_TRUE(isGoPositionedMessage(m)) << m;
}

TEST(GoMessage, RefusesWhatGoNeverWrites) {
  const std::string cases[] = {
      "",
      "expected 'package'",
      // Lines count from 1, column 0 is written as no column, and numbers
      // have no leading zeros. ("0:1: text" is line 1 of a file named 0.)
      "0: expected 'package'",
      "a.go:0: expected 'package'",
      "1:0: expected 'package'",
      "01: expected 'package'",
      "a.go:3:07: expected 'package'",
      ":3: expected 'package'",  // an empty file name is not written
      "3:1:",
      "3:1: ",
      "3:1:expected",
      "a.go: expected 'package'",  // a file with no line is never given
      "3:1: expected ';', found \"a\nb\"",
  };
  for (const std::string& m : cases) EXPECT_FALSE(isGoPositionedMessage(m)) << m;
}

}  // namespace
}  // namespace vask::fuzz
