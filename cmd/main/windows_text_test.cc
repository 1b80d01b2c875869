// Go's conversions on Windows, checked by their text alone; the probes of
// tests/windows compare the real program with Go's under Wine.
#include "cmd/main/windows_text.h"

#include <gtest/gtest.h>

namespace vask::windows_text {
namespace {

TEST(WindowsText, SplitsTheCommandLineAsGoDoes) {
  struct Case {
    const char* line;
    std::vector<std::string> want;
  } cases[] = {
      {"vask", {"vask"}},
      {"  vask\t -o  db ", {"vask", "-o", "db"}},
      {R"("C:\Program Files\vask.exe" -o db)", {R"(C:\Program Files\vask.exe)", "-o", "db"}},
      // The program name follows the same rules as the rest, unlike
      // CommandLineToArgvW's: its backslashes before a quote count too.
      {R"(a\\"b c" d)", {R"(a\b c)", "d"}},
      {R"(a\"b)", {R"(a"b)"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"(a\\b\)", {R"(a\\b\)"}},
      // "" inside quotes ends them after its quote, so that the next quote
      // opens them again.
      {R"("a""b" c)", {R"(a"b c)"}},
      {R"("a"""b c" d)", {R"(a"b c)", "d"}},
      {R"(x "" y)", {"x", "", "y"}},
      {R"(x """")", {"x", "\""}},
      {R"("unclosed arg)", {"unclosed arg"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.want) << c.line;
}

TEST(WindowsText, UnpairedSurrogatesBecomeTheReplacementCharacter) {
  EXPECT_EQ(fromUtf16(u"a\u00e9\u4e16"), "a\xc3\xa9\xe4\xb8\x96");
  EXPECT_EQ(fromUtf16(u"\U0001F600"), "\xf0\x9f\x98\x80");
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0xDC00, 0xD83D, 0};
  EXPECT_EQ(fromUtf16(lone),
            "a\xef\xbf\xbd"
            "b\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(WindowsText, ConsoleTextKeepsAnIncompleteCharacterForTheNextWrite) {
  std::string pending;
  EXPECT_EQ(toConsoleUtf16(pending, "a\xe4\xb8"), u"a");
  EXPECT_EQ(pending, "\xe4\xb8");
  EXPECT_EQ(toConsoleUtf16(pending, "\x96z"), u"\u4e16z");
  EXPECT_EQ(pending, "");
  // Invalid bytes are one U+FFFD each, at once: they can start nothing.
  EXPECT_EQ(toConsoleUtf16(pending, "\xff\xc0\x80\xed\xa0\x80"), u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd");
  EXPECT_EQ(toConsoleUtf16(pending, "\xf0\x9f\x98\x80"), u"\U0001F600");
  EXPECT_EQ(toConsoleUtf16(pending, "\xe0\x80"), u"\ufffd\ufffd");  // E0 80 can never be completed
  EXPECT_EQ(pending, "");
}

}  // namespace
}  // namespace vask::windows_text
