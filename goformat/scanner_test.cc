/*
 * Runs short Go source texts through the lexer and compares a rendering of the tokens, plus the
 * first error, with the expected text. The helper sets up a new arena, error list and scanner for
 * each text, so no state passes from one case to the next. The tests cover plain tokens, automatic
 * semicolons, error positions and the eight-byte steps through comments and strings. In an
 * expected text, a backslash and an n written out mean an automatic semicolon, while a real line
 * feed belongs to a token's text.
 */
#include "goformat/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vask::goformat {
namespace {

// The tokens of src as "spelling" for operators and keywords, "lit" for
// literals and comments, and ";" or "\n" for semicolons.
std::string tokens(std::string_view src) {
  Arena arena;
  ErrorList errors;
  Scanner scanner(src, errors, arena);
  std::string out;
  Token t;
  // Eof is not rendered, but a pending automatic semicolon comes before it, so the source "x" ends
  // in a written-out \n.
  for (scanner.scan(t); t.kind != TokenKind::Eof; scanner.scan(t)) {
    if (!out.empty()) out += ' ';
    if (t.kind == TokenKind::Semicolon) {
      out += t.lit == "\n" ? "\\n" : ";";
    } else if (isLiteral(t.kind) || t.kind == TokenKind::Comment || t.kind == TokenKind::Illegal) {
      out += std::string(t.lit);
    } else {
      out += std::string(tokenString(t.kind));
    }
  }
  // A case without ERROR in its expected text fails on any error at all.
  return errors.empty() ? out : out + " ERROR " + errors.first();
}

// "type" is a keyword that ends no statement, so "Type type" gets no semicolon. In "a:=b...c..d"
// two periods without a third stay two tokens.
TEST(ScannerTest, Tokens) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"package p", "package p \\n"},
      {"a:=b...c..d", "a := b ... c . . d \\n"},
      {"<<= >>= &^= &^ && || <- ++ -- == != <= >= ~", "<<= >>= &^= &^ && || <- ++ -- == != <= >= ~"},
      {"\xef\xbb\xbfx", "x \\n"},  // a leading BOM is skipped
      {"caf\xc3\xa9 \xce\x94\xce\xa3 d\xd9\xa0 _", "caf\xc3\xa9 \xce\x94\xce\xa3 d\xd9\xa0 _ \\n"},
      {"Type type", "Type type"},
      // Numbers end where nothing can continue them.
      {"2FaEnabled 2E5Item 0X1 .5 1. 0x1p-2 1e+3i 0o17 0b1_0",
       "2 FaEnabled 2E5 Item 0X1 .5 1. 0x1p-2 1e+3i 0o17 0b1_0 \\n"},
      {"'a' '\\n' \"s\\\"\" `r\nx`", "'a' '\\n' \"s\\\"\" `r\nx` \\n"},
      // Carriage returns are blanks, and vanish from comments and raw strings.
      {"d\rb", "d b \\n"},
      {"x // c\r\ny", "x \\n // c y \\n"},
      {"`a\r\nb`", "`a\nb` \\n"},
  };
  for (const auto& [src, want] : cases) EXPECT_EQ(tokens(src), want) << src;
}

// The semicolon clears insertSemi_, so the line feed after "// b" adds no second one.
TEST(ScannerTest, AutomaticSemicolons) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\nb", "a \\n b \\n"},
      {"1\n\"s\"\n'c'\n`r`\n", "1 \\n \"s\" \\n 'c' \\n `r` \\n"},
      {"break\ncontinue\nfallthrough\nreturn\n", "break \\n continue \\n fallthrough \\n return \\n"},
      {")\n]\n}\nx++\nx--\n", ") \\n ] \\n } \\n x ++ \\n x -- \\n"},
      // No semicolon after other tokens.
      {"package\nimport\n(\n=\n,\n{\n+\n", "package import ( = , { +"},
      // A comment to the line end comes after the semicolon.
      {"x /* a */ // b\ny", "x \\n /* a */ // b y \\n"},
      {"x /* a\n */ y", "x \\n /* a\n */ y \\n"},
      {"x /* a */ y", "x /* a */ y \\n"},
      {"x;;", "x ; ;"},
  };
  for (const auto& [src, want] : cases) EXPECT_EQ(tokens(src), want) << src;
}

// Columns count bytes from 1: "caf" takes three and the é two, so the U+00A0 at offset 5 is in
// column 6. In the last case the escape error at 1:4 is reported before the one at 1:1, yet 1:1 is
// expected, so first() has to go by position.
TEST(ScannerTest, ErrorsArePositionedInBytes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"caf\xc3\xa9\xc2\xa0", "caf\xc3\xa9 \xc2\xa0 \\n ERROR 1:6: illegal character U+00A0"},
      {"a\n\tb\f", "a \\n b \x0c \\n ERROR 2:3: illegal character U+000C"},
      {"x\xef\xbb\xbf", "x \xef\xbb\xbf \\n ERROR 1:2: illegal byte order mark"},
      {"/* \xff */", "/* \xff */ ERROR 1:4: illegal UTF-8 encoding"},
      {"\"abc", "\"abc \\n ERROR 1:1: string literal not terminated"},
      {"'", "' \\n ERROR 1:1: rune literal not terminated"},
      {"0x_1 1_", "0x_1 1_ \\n ERROR 1:7: '_' must separate successive digits"},
      {"0o8", "0o8 \\n ERROR 1:3: invalid digit '8' in octal literal"},
      {"0b.1", "0b.1 \\n ERROR 1:3: invalid radix point in binary literal"},
      {"0x1p", "0x1p \\n ERROR 1:5: exponent has no digits"},
      {"1p3", "1p3 \\n ERROR 1:2: 'p' exponent requires hexadecimal mantissa"},
      {"\"\\400\"", "\"\\400\" \\n ERROR 1:3: escape sequence is invalid Unicode code point"},
      {"\"\\U00110000\"", "\"\\U00110000\" \\n ERROR 1:3: escape sequence is invalid Unicode code point"},
      {"\"\\x", "\"\\x \\n ERROR 1:1: string literal not terminated"},
  };
  for (const auto& [src, want] : cases) EXPECT_EQ(tokens(src), want) << src;
}

// Comments and strings are scanned by words of eight bytes: a byte that
// needs a closer look is found wherever it stands.
TEST(ScannerTest, SpecialBytesAtEveryOffsetOfCommentsAndStrings) {
  // With 17 bytes of padding, skipRun starts after the first and passes two whole words before the
  // special byte.
  for (size_t k = 0; k < 18; ++k) {
    SCOPED_TRACE(k);
    const std::string pad(k, 'a');
    // The slashes take columns 1 and 2, so after k bytes of padding the NUL is in column k + 3.
    const std::string column = std::to_string(k + 3);
    EXPECT_EQ(tokens("//" + pad + std::string(1, '\0') + "b"),
              // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a test's expected text
              "//" + pad + std::string(1, '\0') + "b ERROR 1:" + column + ": illegal character NUL");
    EXPECT_EQ(tokens("//" + pad + "\rb\nx"), "//" + pad + "b x \\n");
    EXPECT_EQ(tokens("//" + pad + "\xc3\xa9\xff"),
              "//" + pad + "\xc3\xa9\xff ERROR 1:" + std::to_string(k + 5) + ": illegal UTF-8 encoding");
    EXPECT_EQ(tokens("\"" + pad + "\\\"\" x"), "\"" + pad + "\\\"\" x \\n");
    EXPECT_EQ(tokens("\"" + pad + "\n\""), "\"" + pad + " \\n \" \\n ERROR 1:1: string literal not terminated");
  }
}

}  // namespace
}  // namespace vask::goformat
