/*
 * Compares clean, join and base with fixed results under the slash-only rules, the tables printing
 * the input of a case that fails.
 */
#include "base/path.h"

#include <gtest/gtest.h>

namespace vask::path {
namespace {

// In "a/b/../../../c" two ".." use up b and a, and the third has nothing to remove and stays,
// giving "../c". Under a root it is dropped instead, as "/.." shows.
TEST(PathClean, FoldsLexically) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", "."},
      {".", "."},
      {"./db", "db"},
      {"./db/", "db"},
      {"db//user", "db/user"},
      {"a/../b/db", "b/db"},
      {"..", ".."},
      {"../../x", "../../x"},
      {"a/../..", ".."},
      {"/", "/"},
      {"/..", "/"},
      {"/../a/./b/..", "/a"},
      {"//srv///app/", "/srv/app"},
      {"a/b/../../../c", "../c"},
      {"./db/.", "db"},
      {"x/./.", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(clean(c.in), c.want) << "in: " << c.in;
}

TEST(PathJoin, SkipsEmptyElements) {
  EXPECT_EQ(join("./db", "user"), "db/user");
  EXPECT_EQ(join("./db/", ""), "db");
  EXPECT_EQ(join("", "x"), "x");
  EXPECT_EQ(join("", ""), "");
  EXPECT_EQ(join("/", "schema.go"), "/schema.go");
  EXPECT_EQ(join("db/user", "users.go"), "db/user/users.go");
}

// "./db/." must give ".", where cleaning first would give "db". "///" is stripped to nothing and
// gives "/", while an empty input gives ".".
TEST(PathBase, TakesLastElementUncleaned) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"./db", "db"},       {"./db/", "db"}, {"/srv/app/models", "models"},
      {".", "."},           {"./db/.", "."}, {"..", ".."},
      {"/", "/"},           {"///", "/"},    {"", "."},
      {"my app", "my app"},
  };
  for (const Case& c : cases) EXPECT_EQ(base(c.in), c.want) << "in: " << c.in;
}

}  // namespace
}  // namespace vask::path
