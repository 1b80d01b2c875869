#include "base/leftover_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vask::fs::leftovers {
namespace {

// Both rules give the short names whole and cut long ones to within 255
// with a hash of the whole target; the Windows rule measures what the
// system stores and cuts between whole characters.
TEST(LeftoverNames, FitTheLimitAndKeepTargetsApart) {
  const std::string e = "\xc3\xa9";  // é: two bytes, one UTF-16 unit
  const std::string longA = std::string(250, 'a') + ".go", longB = std::string(250, 'a') + "b.go";
  for (const NameRule rule : {NameRule::Bytes, NameRule::StoredUtf16}) {
    SCOPED_TRACE(static_cast<int>(rule));
    EXPECT_EQ(hiddenName("users.go", ".vask-new", rule), ".users.go.vask-new");
    EXPECT_EQ(hiddenName(std::string(245, 'a'), ".vask-old", rule), "." + std::string(245, 'a') + ".vask-old");
    const std::string cut = hiddenName(longA, ".vask-new", rule);
    EXPECT_EQ(cut.size(), 1 + 200 + 17 + 9u);
    EXPECT_TRUE(cut.starts_with("." + std::string(200, 'a') + ".")) << cut;
    EXPECT_NE(cut, hiddenName(longB, ".vask-new", rule));
  }
  // 122 two-byte characters: 244 bytes, so the suffix no longer fits.
  std::string accented;
  for (int i = 0; i < 122; ++i) accented += e;
  const std::string bytes = hiddenName(accented, ".vask-new", NameRule::Bytes);
  const std::string stored = hiddenName(accented, ".vask-new", NameRule::StoredUtf16);
  EXPECT_EQ(bytes.substr(0, 201), "." + accented.substr(0, 200));
  EXPECT_EQ(stored.substr(0, 201), "." + accented.substr(0, 200));  // 200 falls between characters
  // One byte more before them: the byte cut splits a character, the
  // Windows one keeps it out.
  const std::string odd = "x" + accented + "z";
  EXPECT_EQ(hiddenName(odd, ".vask-new", NameRule::Bytes).substr(0, 201), "." + odd.substr(0, 200));
  EXPECT_EQ(hiddenName(odd, ".vask-new", NameRule::StoredUtf16).substr(0, 200), "." + odd.substr(0, 199));
  EXPECT_EQ(hiddenName(odd, ".vask-new", NameRule::StoredUtf16)[200], '.');
  // Bytes that are not UTF-8 are stored as U+FFFD, three bytes each: 82 of
  // them measure 246 there, and the name is cut.
  const std::string invalid(82, '\xff');
  EXPECT_EQ(hiddenName(invalid, ".vask-new", NameRule::Bytes), "." + invalid + ".vask-new");
  const std::string invalidCut = hiddenName(invalid, ".vask-new", NameRule::StoredUtf16);
  EXPECT_EQ(invalidCut.substr(0, 67), "." + invalid.substr(0, 66));
  EXPECT_EQ(invalidCut[67], '.');
  EXPECT_EQ(invalidCut.size(), 1 + 66 + 17 + 9u);
}

}  // namespace
}  // namespace vask::fs::leftovers
