#include "base/text.h"

#include "base/unicode_tables.h"

#include <gtest/gtest.h>

namespace vask::text {
namespace {

TEST(GoQuote, EscapesWhatIsNotPrintable) {
  struct Case {
    const char* name;
    std::string_view in;
    std::string_view want;
  } cases[] = {
      {"plain", "varchar(45) NOT NULL", R"("varchar(45) NOT NULL")"},
      {"empty", "", R"("")"},
      {"quote and backslash", R"(DEFAULT "a\b")", R"("DEFAULT \"a\\b\"")"},
      {"single quote and backquote stay", "'x' `y`", R"("'x' `y`")"},
      {"c escapes", "\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {"other controls and DEL", std::string_view("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"invalid bytes", "a\xff\xc3(", R"("a\xff\xc3(")"},
      {"truncated sequence", "\xE2\x82", R"("\xe2\x82")"},
      {"letters marks symbols stay", "caf\xC3\xA9 e\xCC\x81 \xE2\x82\xAC \xEF\xBF\xBD",
       "\"caf\xC3\xA9 e\xCC\x81 \xE2\x82\xAC \xEF\xBF\xBD\""},
      {"no-break space",
       "a\xC2\xA0"
       "b",
       R"("a\u00a0b")"},
      {"line separator", "\xE2\x80\xA8", R"("\u2028")"},
      {"zero width space and BOM", "\xE2\x80\x8B\xEF\xBB\xBF", R"("\u200b\ufeff")"},
      {"next line", "\xC2\x85", R"("\u0085")"},
      {"beyond U+FFFF printable", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"beyond U+FFFF private use", "\xF3\xB0\x80\x80", R"("\U000f0000")"},
      {"unassigned", "\xCD\xB8", R"("\u0378")"},
      {"runs between escapes", "ab\"cd\\\\ef\tgh\xC3\xA9ij\xFFkl", "\"ab\\\"cd\\\\\\\\ef\\tgh\xC3\xA9ij\\xffkl\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(goQuote(c.in), c.want);
  }
}

// The README and the man page name the Unicode version of vask's character
// tables and what it decides; tables generated from another version must
// be noticed, and those texts brought up to date.
TEST(UnicodeTables, AreUnicode15) {
  EXPECT_EQ(unicode::kVersionMajor, 15);
  EXPECT_EQ(unicode::kVersionMinor, 0);
  // U+A7C1 LATIN SMALL LETTER OLD POLISH O, new in Unicode 14, the example
  // of those texts: written as itself, and a letter.
  EXPECT_EQ(goQuote("\uA7C1"), "\"\uA7C1\"");
  EXPECT_TRUE(isLetter(U'\uA7C1'));
  // U+1C89 CYRILLIC CAPITAL LETTER TJE, new in Unicode 16.0: unassigned
  // here, so escaped and no letter, whatever the system's ICU knows.
  EXPECT_EQ(goQuote("\u1C89"), R"("\u1c89")");
  EXPECT_FALSE(isLetter(U'\u1C89'));
}

TEST(TrimSpace, RemovesUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trimSpace(" \t\r\n\v\f int \r"), "int");
  EXPECT_EQ(trimSpace("\xC2\x85\xC2\xA0\xE2\x80\x80x y\xE3\x80\x80"), "x y");
  EXPECT_EQ(trimSpace("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // U+200B is not white space
  EXPECT_EQ(trimSpace(" \xFF "), "\xFF");
  EXPECT_EQ(trimSpace("  "), "");
}

TEST(CaseMapping, UsesSimpleMappings) {
  EXPECT_EQ(simpleUpper(U'\u0131'), U'I');
  EXPECT_EQ(simpleUpper(U'\u017F'), U'S');
  EXPECT_EQ(simpleTitle(U'\u017F'), U'S');
  EXPECT_EQ(simpleTitle(U'\u212A'), U'\u212A');
  EXPECT_EQ(simpleLower(U'\u212A'), U'k');
  EXPECT_EQ(toLower("CATEGORIES \xE2\x84\xAA\xC5\xBF\xFF"), "categories k\xC5\xBF\xFF");
}

}  // namespace
}  // namespace vask::text
