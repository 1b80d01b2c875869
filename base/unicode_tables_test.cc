#include "base/unicode_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "base/text.h"

#if VASK_HAVE_ICU
#include <unicode/uchar.h>
#endif

namespace vask::unicode {
namespace {

TEST(UnicodeTables, AnswerSomeKnownCharacters) {
  EXPECT_EQ(category(U'A'), Category::Lu);
  EXPECT_EQ(category(U'\u01C5'), Category::Lt);      // Dž
  EXPECT_EQ(category(U'\u4E00'), Category::Lo);      // inside a range of UnicodeData.txt
  EXPECT_EQ(category(U'\U00031349'), Category::Lo);  // the end of such a range
  EXPECT_EQ(category(0xD800), Category::Cs);
  EXPECT_EQ(category(U'\U0010FFFD'), Category::Co);
  EXPECT_EQ(category(U'\U0010FFFF'), Category::Cn);
  EXPECT_EQ(category(0x110000), Category::Cn);
  EXPECT_TRUE(isWhiteSpace(U'\u3000'));
  EXPECT_FALSE(isWhiteSpace(U'\u200B'));
  // Dž's uppercase is DŽ and its titlecase itself; ǆ's titlecase is Dž.
  EXPECT_EQ(simpleUpper(U'\u01C5'), U'\u01C4');
  EXPECT_EQ(simpleTitle(U'\u01C5'), U'\u01C5');
  EXPECT_EQ(simpleTitle(U'\u01C6'), U'\u01C5');
  // An empty titlecase field is the uppercase mapping.
  EXPECT_EQ(simpleTitle(U'\u00E9'), U'\u00C9');
  EXPECT_EQ(simpleLower(U'\U0001E900'), U'\U0001E922');  // ADLAM
  EXPECT_EQ(simpleUpper(0x110041), char32_t{0x110041});
}

#if VASK_HAVE_ICU
// ICU's numbers of the categories, which follow an order of their own.
Category icuCategory(UChar32 c) {
  static const auto kByIcu = [] {
    // clang-format off
    constexpr std::pair<UCharCategory, Category> kPairs[] = {
        {U_UPPERCASE_LETTER, Category::Lu}, {U_LOWERCASE_LETTER, Category::Ll},
        {U_TITLECASE_LETTER, Category::Lt}, {U_MODIFIER_LETTER, Category::Lm},
        {U_OTHER_LETTER, Category::Lo}, {U_NON_SPACING_MARK, Category::Mn},
        {U_COMBINING_SPACING_MARK, Category::Mc}, {U_ENCLOSING_MARK, Category::Me},
        {U_DECIMAL_DIGIT_NUMBER, Category::Nd}, {U_LETTER_NUMBER, Category::Nl},
        {U_OTHER_NUMBER, Category::No}, {U_CONNECTOR_PUNCTUATION, Category::Pc},
        {U_DASH_PUNCTUATION, Category::Pd}, {U_START_PUNCTUATION, Category::Ps},
        {U_END_PUNCTUATION, Category::Pe}, {U_INITIAL_PUNCTUATION, Category::Pi},
        {U_FINAL_PUNCTUATION, Category::Pf}, {U_OTHER_PUNCTUATION, Category::Po},
        {U_MATH_SYMBOL, Category::Sm}, {U_CURRENCY_SYMBOL, Category::Sc},
        {U_MODIFIER_SYMBOL, Category::Sk}, {U_OTHER_SYMBOL, Category::So},
        {U_SPACE_SEPARATOR, Category::Zs}, {U_LINE_SEPARATOR, Category::Zl},
        {U_PARAGRAPH_SEPARATOR, Category::Zp}, {U_CONTROL_CHAR, Category::Cc},
        {U_FORMAT_CHAR, Category::Cf}, {U_SURROGATE, Category::Cs},
        {U_PRIVATE_USE_CHAR, Category::Co}, {U_UNASSIGNED, Category::Cn},
    };
    // clang-format on
    std::array<Category, U_CHAR_CATEGORY_COUNT> byIcu{};
    for (const auto& [icu, own] : kPairs) byIcu[icu] = own;
    return byIcu;
  }();
  return kByIcu.at(static_cast<size_t>(u_charType(c)));
}
#endif

// vask's answers were ICU 72's before it had tables of its own; they must
// stay what they were, for every code point. ICU of another Unicode version
// answers otherwise by design, so the comparison needs ICU of Unicode 15.0.
TEST(UnicodeTables, AnswerAsIcuOfUnicode15ForEveryCodePoint) {
#if !VASK_HAVE_ICU
  GTEST_SKIP() << "ICU is not in this build (libicu-dev was not found), so the tables are not compared with it";
#else
  UVersionInfo version;
  u_getUnicodeVersion(version);
  if (version[0] != kVersionMajor || version[1] != kVersionMinor) {
    GTEST_SKIP() << "ICU " << U_ICU_VERSION << " reports Unicode " << int{version[0]} << "." << int{version[1]}
                 << ", the tables follow Unicode " << kVersionMajor << "." << kVersionMinor
                 << ", so their answers differ from ICU's by design";
  }
  constexpr uint32_t kPrintable = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  int differing = 0;
  for (char32_t c = 0; c < kCodePoints; ++c) {
    const auto u = static_cast<UChar32>(c);
    std::string what;
    if (category(c) != icuCategory(u)) what += " category";
    if (isWhiteSpace(c) != static_cast<bool>(u_isUWhiteSpace(u))) what += " White_Space";
    if (simpleUpper(c) != static_cast<char32_t>(u_toupper(u))) what += " upper";
    if (simpleLower(c) != static_cast<char32_t>(u_tolower(u))) what += " lower";
    if (simpleTitle(c) != static_cast<char32_t>(u_totitle(u))) what += " title";
    // What vask asks, through the text helpers (their ASCII shortcuts included).
    if (text::isLetter(c) != static_cast<bool>(u_isalpha(u))) what += " isLetter";
    if (text::isUnicodeSpace(c) != static_cast<bool>(u_isUWhiteSpace(u))) what += " isUnicodeSpace";
    const bool printable = c < 0x80 ? c >= 0x20 && c < 0x7F : (U_GET_GC_MASK(u) & kPrintable) != 0;
    if (text::isPrintable(c) != printable) what += " isPrintable";
    if (!what.empty() && ++differing <= 20) ADD_FAILURE() << "U+" << std::hex << uint32_t{c} << " differs:" << what;
  }
  EXPECT_EQ(differing, 0) << "code points whose answers differ from ICU's";
#endif
}

}  // namespace
}  // namespace vask::unicode
