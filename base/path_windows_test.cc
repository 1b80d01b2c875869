// The cases are those of tests/windows/probes/probe.go, with what Go 1.19's
// path/filepath gave for them on Windows.
#include <gtest/gtest.h>

#include "base/path.h"

namespace vask::path {
namespace {

// Each input goes raw to both functions, so mixed slashes and volumes are covered together. In
// C:a\..\..\b the volume C: is split off, the first .. cancels a, and the second stays because the
// rest is not rooted, which gives C:..\b.
TEST(PathWindows, CleanAndBaseAsFilepath) {
  struct Case {
    std::string_view in, clean, base;
  } cases[] = {
      {"", ".", "."},
      {".", ".", "."},
      {"a/b/../c", "a\\c", "c"},
      {"a\\\\b\\.\\c\\", "a\\b\\c", "c"},
      {"C:", "C:.", "\\"},
      {"C:\\..\\a", "C:\\a", "a"},
      {"C:a\\..\\..\\b", "C:..\\b", "b"},
      {"\\\\srv\\share", "\\\\srv\\share", "\\"},
      {"//srv/share/x/../y", "\\\\srv\\share\\y", "y"},
      {"\\\\srv", "\\srv", "srv"},
      {"a/../c:", ".\\c:", "c:"},
      {"/a/b", "\\a\\b", "b"},
      {"..\\..\\a", "..\\..\\a", "a"},
      {"\\\\.\\pipe\\x", "\\pipe\\x", "x"},
      {"C:/", "C:\\", "\\"},
      {"c:\\\\", "c:\\", "\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clean(c.in), c.clean) << "clean " << c.in;
    // base takes the input itself, not clean's result. It drops trailing slashes before the
    // volume, so C:/ shrinks to C:, then to nothing, and yields a lone backslash.
    EXPECT_EQ(base(c.in), c.base) << "base " << c.in;
  }
}

TEST(PathWindows, JoinAsFilepath) {
  struct Case {
    std::string_view a, b, want;
  } cases[] = {
      {"", "", ""},
      {"a", "", "a"},
      {"", "b", "b"},
      {"a", "b", "a\\b"},
      {"C:", "b", "C:b"},
      {"C:", "", "C:."},
      {"\\", "\\b", "\\b"},
      {"\\\\", "b", "\\b"},
      {"/", "/srv/share", "\\srv\\share"},  // two paths that are not UNC never make one
      {"\\\\srv\\share", "x", "\\\\srv\\share\\x"},
      {"db", "schema.go", "db\\schema.go"},
      {"a/", "/b", "a\\b"},
  };
  // EXPECT_EQ carries on after a mismatch, so the streamed pair tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(join(c.a, c.b), c.want) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace vask::path
