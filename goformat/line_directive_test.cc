// The pieces of line directives: the numbers Go accepts after the colons and
// the file names it makes of the text before them.
#include "base/path.h"
#include "goformat/line_directive.h"

#include <gtest/gtest.h>

namespace vask::goformat {
namespace {

TEST(LineDirectiveTest, NumbersAreDecimalDigitsThatFitSixtyFourBits) {
  EXPECT_EQ(directiveNumber("0"), 0);
  EXPECT_EQ(directiveNumber("007"), 7);
  EXPECT_EQ(directiveNumber("1073741824"), 1073741824);
  // Go converts the unsigned value to int: the largest ones turn negative.
  EXPECT_EQ(directiveNumber("18446744073709551615"), -1);
  for (const char* bad : {"", "+1", "-1", " 1", "1 ", "1_0", "0x1", "1\r", "18446744073709551616"}) {
    EXPECT_EQ(directiveNumber(bad), std::nullopt) << bad;
  }
}

// Go's scanner cleans the name by the rules of the system it runs on; the
// Windows column is what filepath.Clean gives under GOOS=windows.
TEST(LineDirectiveTest, FileNamesAreCleanedByTheirTextAlone) {
  struct Case {
    const char* path;
    const char* unix;
    const char* windows;
  };
  const Case cases[] = {
      {"x.go", "x.go", "x.go"},
      {"./x.go", "x.go", "x.go"},
      {"a//b/./c.go", "a/b/c.go", "a\\b\\c.go"},
      {"a/../b.go", "b.go", "b.go"},
      {"../a/../b", "../b", "..\\b"},
      {"a/..", ".", "."},
      {"/../x/./y.go", "/x/y.go", "\\x\\y.go"},
      {"/", "/", "\\"},
      {"a/b/", "a/b", "a\\b"},
      {"c:\\a.go", "c:\\a.go", "c:\\a.go"},
      {"a/../c:", "c:", ".\\c:"},
      {"c:", "c:", "c:."},
  };
#ifdef _WIN32
  for (const Case& c : cases) EXPECT_EQ(path::clean(c.path), c.windows) << c.path;
#else
  for (const Case& c : cases) EXPECT_EQ(path::clean(c.path), c.unix) << c.path;
#endif
}

}  // namespace
}  // namespace vask::goformat
