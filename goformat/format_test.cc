// Layout rules beyond the generated files, the Go the formatter refuses, its
// error messages, and its limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goformat/format.h"

namespace vask::goformat {
namespace {

// Source texts are passed to format, and the outcome is compared with the expected layout or the
// expected error message. Most tests are tables of rows handed to expectFormats or expectFails,
// which decide whether a row's want is read as output or as a message, so a row put in the wrong
// table fails. The tests on nesting and long lists build big inputs in loops, call format directly
// and check only success, part of the message or the two ends of the output. Rows and tests share
// no state, so their order does not matter.
struct Case {
  const char* name;
  // Held as a std::string because a source text may contain NUL bytes. Such a row must pass the
  // length to the constructor, as "package p\0\n" does with 11 (9 letters and blanks, the NUL, the
  // newline); built from the bare literal it would end before the NUL.
  std::string input;
  std::string want;  // formatted text, or the error message
};

// Checks two things for a row: the layout itself, and that formatting the result again changes
// nothing, which is what format promises its callers. A failed ASSERT returns from this helper
// only, so the remaining rows are skipped while the calling test carries on with its next
// statement.
void expectFormats(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The assertions below stand on the same lines for the whole table, so without this trace a
    // failure would not say which row it belongs to. The name is attached until the end of the
    // loop's round.
    SCOPED_TRACE(c.name);
    const Result<std::string> got = format(c.input);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(*got, c.want);
    // Formats the output, not c.want, so a wrong layout and an unstable one are reported
    // separately. Dereferencing got is valid only because the ASSERT above has left the function
    // when there is no value.
    const Result<std::string> again = format(*got);
    ASSERT_TRUE(again.has_value()) << again.error().message();
    EXPECT_EQ(*again, *got) << "not a fixed point";
  }
}

// The counterpart for rows that must be turned down, either because the text is not Go or because
// the formatter does not handle it. If format succeeds after all, the text it produced is printed,
// which shows what was accepted by mistake.
void expectFails(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> got = format(c.input);
    ASSERT_FALSE(got.has_value()) << *got;
    // The whole message is compared, position and count included. A change in how the parser
    // recovers can therefore break a row although the first error is still right, because " (and N
    // more errors)" appears, goes or changes its number.
    EXPECT_EQ(got.error().message(), c.want);
  }
}

// Blanks around operators depend on what surrounds them. In a + b*c - d/e the looser operators get
// blanks and the tighter ones lose them, whereas a * b alone keeps its blanks, having nothing to
// be set off from. As one of two arguments, a + b becomes a+b.
TEST(FormatTest, Expressions) {
  // The row on merging tokens guards the meaning of the program, not just its looks: without the
  // blank, - -b would be read as the operator --, & ^b as &^, and / *b would open a comment.
  // Number rows show that only prefix and exponent letters change case: 0X1F becomes 0x1F with its
  // digit F untouched, and 007i loses its leading zeros.
  expectFormats({
      {"operators bind visibly", "package p\nvar x = a+b*c - d / e\n", "package p\n\nvar x = a + b*c - d/e\n"},
      {"blanks everywhere at one level", "package p\nvar x = a*b\n", "package p\n\nvar x = a * b\n"},
      {"parentheses stay", "package p\nvar x = (a+b)*c\n", "package p\n\nvar x = (a + b) * c\n"},
      {"doubled parentheses go", "package p\nvar x = ((a))\n", "package p\n\nvar x = (a)\n"},
      {"tokens that would merge", "package p\nvar x = -a - -b\nvar y = a & ^b\nvar z = a / *b\n",
       "package p\n\nvar x = -a - -b\nvar y = a & ^b\nvar z = a / *b\n"},
      {"arguments are one level deeper", "package p\nvar x = f(a + b, c)\n", "package p\n\nvar x = f(a+b, c)\n"},
      {"selectors and calls", "package p\nvar x = a . b ( 1 , \"s\" ) . c\n",
       "package p\n\nvar x = a.b(1, \"s\").c\n"},
      {"variadic call", "package p\nvar x = f(a, b...)\n", "package p\n\nvar x = f(a, b...)\n"},
      {"numbers lose upper-case letters", "package p\nvar a, b, c, d, e, f = 0X1F, 1E5, 0B1, 0O7, 0x1P-2, 007i\n",
       "package p\n\nvar a, b, c, d, e, f = 0x1F, 1e5, 0b1, 0o7, 0x1p-2, 7i\n"},
      {"literals stay as written", "package p\nvar x = `raw\n  text` + \"\\u00e9\" + 'x'\n",
       "package p\n\nvar x = `raw\n  text` + \"\\u00e9\" + 'x'\n"},
      {"elided element types", "package p\nvar x = T{{1, 2}, {3}}\n", "package p\n\nvar x = T{{1, 2}, {3}}\n"},
      {"arguments over several lines", "package p\nvar x = f(1,\n2)\n", "package p\n\nvar x = f(1,\n\t2)\n"},
      {"a literal closed on its last element's line", "package p\nvar x = T{\n1,\n2}\n",
       "package p\n\nvar x = T{\n\t1,\n\t2}\n"},
      {"a trailing comma goes on one line", "package p\nvar x = T{A: 1,}\n", "package p\n\nvar x = T{A: 1}\n"},
  });
}

// Columns are as wide as their widest cell plus one blank. In the first row the names take 3 bytes
// (bb and a blank) and the types 7 (string and a blank), so a is followed by two blanks and int by
// four, which puts both equals signs at the same place.
TEST(FormatTest, Declarations) {
  // Import paths are rewritten from their value, not their spelling: the escape \x6f stands for
  // the letter o, so "\x6fs" comes out as "os", and a raw `fmt` gets double quotes. Other string
  // literals are left as written, as the table of expressions shows.
  expectFormats({
      {"typed group columns", "package p\nvar (\na int = 1\nbb string = \"x\"\n)\n",
       "package p\n\nvar (\n\ta  int    = 1\n\tbb string = \"x\"\n)\n"},
      {"implicit repetition in a const group", "package p\nconst (\nA = iota\nB\nCC\n)\n",
       "package p\n\nconst (\n\tA = iota\n\tB\n\tCC\n)\n"},
      {"line comments line up", "package p\nvar (\nA = 1 // a\nBB = 2 // bb\n)\n",
       "package p\n\nvar (\n\tA  = 1 // a\n\tBB = 2 // bb\n)\n"},
      {"names and values lists", "package p\nvar a,b = 1,2\n", "package p\n\nvar a, b = 1, 2\n"},
      {"imports with names", "package p\nimport . \"a\"\nimport _ \"b\"\nimport x \"c\"\n",
       "package p\n\nimport . \"a\"\nimport _ \"b\"\nimport x \"c\"\n"},
      {"import paths are double-quoted", "package p\nimport `fmt`\nimport \"\\x6fs\"\n",
       "package p\n\nimport \"fmt\"\nimport \"os\"\n"},
      {"an empty line between kinds, none added within one",
       "package p\nimport \"a\"\nvar x = 1\nvar y = 2\nconst z = 3\n",
       "package p\n\nimport \"a\"\n\nvar x = 1\nvar y = 2\n\nconst z = 3\n"},
      {"documented declarations get an empty line", "package p\nvar x = 1\n// Y is y.\nvar y = 2\n",
       "package p\n\nvar x = 1\n\n// Y is y.\nvar y = 2\n"},
  });
}

// One-line functions that follow each other have their bodies aligned like a column. "func Bbb()
// int" is 14 bytes long, so bodies start after 15, and "func A()" with its 8 bytes is padded by 7
// blanks.
TEST(FormatTest, Functions) {
  // A lone semicolon is an empty statement: it prints as nothing but still takes its line, hence
  // the empty line before the closing brace in the row of statements. Parentheses around one
  // unnamed result are dropped, while named results need theirs.
  expectFormats({
      {"parameters and results", "package p\nfunc F(a,b int,c x.T)(n int,err error){\nreturn\n}\n",
       "package p\n\nfunc F(a, b int, c x.T) (n int, err error) {\n\treturn\n}\n"},
      {"unnamed parameters and a single result", "package p\nfunc F(int, string) (bool) {\nreturn true\n}\n",
       "package p\n\nfunc F(int, string) bool {\n\treturn true\n}\n"},
      {"parameters over several lines", "package p\nfunc F(\na int,\nb string,\n) {\n}\n",
       "package p\n\nfunc F(\n\ta int,\n\tb string,\n) {\n}\n"},
      {"short bodies stay on one line and align", "package p\nfunc A() {}\nfunc Bbb() int { return 1 }\n",
       "package p\n\nfunc A()       {}\nfunc Bbb() int { return 1 }\n"},
      {"several statements on one line", "package p\nfunc F() int { x := 1; return x }\n",
       "package p\n\nfunc F() int { x := 1; return x }\n"},
      {"statements", "package p\nfunc F() {\nx, y := 1, 2\nx += y\nx++\ny--\nf(x)\n;\n}\n",
       "package p\n\nfunc F() {\n\tx, y := 1, 2\n\tx += y\n\tx++\n\ty--\n\tf(x)\n\n}\n"},
      {"a function without body", "package p\nfunc F(a int)\n", "package p\n\nfunc F(a int)\n"},
      {"comments inside", "package p\nfunc F() {\n// first\nx := 1 // after\n\n\n// last\n}\n",
       "package p\n\nfunc F() {\n\t// first\n\tx := 1 // after\n\n\t// last\n}\n"},
  });
}

// Whether a comment documents a declaration decides how strictly it is treated. Doubled quotes
// pass in a comment set apart by an empty line or standing after code, but the same quotes in a
// doc comment are refused, as the table of refusals shows. Rows here should keep doc comments in a
// form gofmt leaves alone.
TEST(FormatTest, Comments) {
  // The //line comment in a function body stays at column 1 while the statements around it are
  // indented, because Go takes such a comment for a directive only at the start of a line.
  // Carriage returns are dropped inside raw strings too, where Go does not count them as part of
  // the value.
  expectFormats({
      {"plain comment above an indented package clause", "// A p.\n package p\n", "// A p.\npackage p\n"},
      {"line directive inside a body", "package p\n\nfunc F() {\n//line a.go:1\n  f()\n}\n",
       "package p\n\nfunc F() {\n//line a.go:1\n\tf()\n}\n"},
      {"a comment after the last declaration", "package p\nvar x = 1\n\n\n// end\n",
       "package p\n\nvar x = 1\n\n// end\n"},
      {"general comments on one line", "package p\nvar x = /* one */ 1 /* two */\n",
       "package p\n\nvar x = /* one */ 1 /* two */\n"},
      {"a comment before a comma moves before it", "package p\nvar x = f(1, /* c */ 2)\n",
       "package p\n\nvar x = f(1 /* c */, 2)\n"},
      {"plain doc comments", "// Package p.\npackage p\n\n// F does x.\n//\n// And y.\nfunc F() {}\n",
       "// Package p.\npackage p\n\n// F does x.\n//\n// And y.\nfunc F() {}\n"},
      {"lone quotes in a doc comment", "package p\n\n// F's `x` is 'y'.\nfunc F() {}\n",
       "package p\n\n// F's `x` is 'y'.\nfunc F() {}\n"},
      {"doubled quotes outside doc comments", "package p\n\n// ''a''\n\nfunc F() {} // ``b``\n",
       "package p\n\n// ''a''\n\nfunc F() {} // ``b``\n"},
      {"trailing white space in comments goes", "package p\n\n// a \t\nvar x = 1 // b \u00a0\n",
       "package p\n\n// a\nvar x = 1 // b\n"},
      {"directives after a doc comment and a // line stay", "package p\n\n// F is.\n//\n//go:noinline\nfunc F() {}\n",
       "package p\n\n// F is.\n//\n//go:noinline\nfunc F() {}\n"},
      {"a doc comment of directives stays", "package p\n\n//go:noinline\n//line a.go:3\nfunc F() {}\n",
       "package p\n\n//go:noinline\n//line a.go:3\nfunc F() {}\n"},
      {"carriage returns go", "package p\r\n\r\nvar x = `a\r\nb` // c\r\n", "package p\n\nvar x = `a\nb` // c\n"},
  });
}

// Each input must be free of syntax errors, since format asks gofmtError before it returns a
// refusal and any syntax error would replace the message expected here. Undeclared names such as
// f, a or T do no harm: nothing is resolved or type-checked.
TEST(FormatTest, RefusesValidGoOutsideTheSubset) {
  // Positions point at the construct, counted in bytes with a tab as one, so a statement after one
  // tab is at column 2. For a[1] it is the bracket at column 10 that is reported, not the operand
  // at column 9. Refusals of unstable layouts instead give the place in the source where
  // firstChangedLine sees the first change, which may be far from the cause.
  expectFails({
      {"grouped import", "package p\nimport (\n\t\"a\"\n)\n", "2:1: grouped import declarations are not supported"},
      {"type", "package p\ntype T int\n", "2:1: type declarations are not supported"},
      {"method", "package p\nfunc (t T) M() {}\n", "2:6: method declarations are not supported"},
      {"type parameters", "package p\nfunc F[T any]() {}\n", "2:7: type parameters are not supported"},
      {"if", "package p\nfunc F() {\n\tif x {\n\t}\n}\n", "3:2: if statements are not supported"},
      {"for", "package p\nfunc F() {\n\tfor {\n\t}\n}\n", "3:2: for statements are not supported"},
      {"defer", "package p\nfunc F() {\n\tdefer f()\n}\n", "3:2: defer statements are not supported"},
      {"break", "package p\nfunc F() {\n\tbreak\n}\n", "3:2: break statements are not supported"},
      {"local var", "package p\nfunc F() {\n\tvar x int\n}\n",
       "3:2: declarations inside functions are not supported"},
      {"label", "package p\nfunc F() {\nL:\n}\n", "3:1: labeled statements are not supported"},
      {"send", "package p\nfunc F() {\n\tc <- 1\n}\n", "3:2: send statements are not supported"},
      {"function literal", "package p\nvar f = func() {}\n", "2:9: function literals are not supported"},
      {"slice type", "package p\nvar x []int\n", "2:7: array and slice types are not supported"},
      {"pointer type", "package p\nvar x *T\n", "2:7: pointer types are not supported"},
      {"map literal", "package p\nvar x = map[string]int{}\n", "2:9: map types are not supported"},
      {"index", "package p\nvar x = a[1]\n", "2:10: index and slice expressions are not supported"},
      {"type assertion", "package p\nvar x = a.(T)\n", "2:11: type assertions are not supported"},
      {"generic type", "package p\nvar x T[int]\n", "2:8: generic type instantiations are not supported"},
      {"variadic parameter", "package p\nfunc F(a ...int) {}\n", "2:10: variadic parameters are not supported"},
      {"multi-line general comment", "package p\n/* a\n b */\n",
       "2:1: general comments spanning lines are not supported"},
      {"build constraint", "//go:build linux\n\npackage p\n", "1:1: build constraint comments are not supported"},
      {"form feed in a literal", "package p\nvar x = \"a\fb\"\n",
       "2:11: form feeds inside literals and comments are not supported"},
      {"empty statement in a one-line body", "package p\nfunc F() { ; }\n",
       "2:12: empty statements in a one-line function body are not supported"},
      {"doc comment with a list", "package p\n\n// F:\n//   - a\nfunc F() {}\n",
       "3:1: doc comments that gofmt would reformat are not supported"},
      {"doc comment without blank", "package p\n\n//F does x.\nfunc F() {}\n",
       "3:1: doc comments that gofmt would reformat are not supported"},
      // Grouped by the lines the directive gives, "// b" and the last
      // directive are a doc comment, which gofmt splits with a "//" line.
      {"doc comment regrouped by a line directive",
       "package p\n\n// a\n//line :50\n// b\n//line a.go:2\nconst c = 2\n",
       "5:1: doc comments that gofmt would reformat are not supported"},
      // The directives put the last one on the line after the first; gofmt
      // prints the group it rewrites on consecutive lines.
      {"doc comment grouped over an empty line", "package p\n\n//\n//line a.go:1\n\n//line a.go:100\nvar x = 1\n",
       "3:1: doc comments that gofmt would reformat are not supported"},
      {"doc comment with doubled quotes", "package p\n\n// F does ``x''.\nfunc F() {}\n",
       "3:1: doc comments that gofmt would reformat are not supported"},
      {"doc comment with text and a directive", "package p\n\n// F is.\n//go:noinline\nfunc F() {}\n",
       "3:1: doc comments that gofmt would reformat are not supported"},
      {"doc comment with two backquotes", "package p\n\n// F is ``x.\nfunc F() {}\n",
       "3:1: doc comments that gofmt would reformat are not supported"},
      {"doc comment with two single quotes", "package p\n\n// F\n// is x''.\nfunc F() {}\n",
       "3:1: doc comments that gofmt would reformat are not supported"},
      {"a layout gofmt does not keep", "package p\nvar x = T{-\n1,\n}\n",
       "2:1: layouts that gofmt would format differently a second time are not supported"},
      // Formatting moves the indented token to column 1, and the comment
      // above it becomes a doc comment for the next gofmt.
      {"doc comment above an indented declaration", "package p\n\n//F does x.\n  func F() {}\n",
       "4:3: layouts that gofmt would format differently a second time are not supported"},
      {"doc comment above an indented package clause", "// - a\n package p\n",
       "2:2: layouts that gofmt would format differently a second time are not supported"},
      {"doc comment above an indented closing parenthesis", "package p\n\nvar (\n// - a\n )\n",
       "5:2: layouts that gofmt would format differently a second time are not supported"},
      // Without its trailing blank it is no line directive, and the next gofmt
      // indents it.
      {"line directive of blanks", "package p\nfunc F() {\n//line \t\n\tf()\n}\n",
       "3:1: layouts that gofmt would format differently a second time are not supported"},
  });
}

// A message without a count also asserts that nothing else was reported, so an input should hold
// one mistake and leave the parser little to stumble over afterwards. Where a second error cannot
// be avoided, the count is part of want.
TEST(FormatTest, RejectsWhatIsNotGo) {
  // Scanner errors are placed where the fault shows: in "\q" the literal starts at column 9 but
  // the q at column 11 is reported, while an unterminated string is reported at its opening quote.
  // A missing comma is reported at the newline, one past the last byte. When adding rows, note
  // that a C++ \x escape swallows all hex digits after it, so a literal with a letter from a to f
  // next must be split.
  expectFails({
      {"empty", "", "1:1: expected 'package', found 'EOF'"},
      {"no package clause", "var x = 1\n", "1:1: expected 'package', found 'var'"},
      {"missing value", "package p\nvar x\n", "2:5: missing variable type or initialization"},
      {"missing constant value", "package p\nconst x int\n", "2:7: missing constant value"},
      {"stray operand", "package p\nvar x = )\n", "2:9: expected operand, found ')'"},
      {"missing comma", "package p\nvar x = f(1\n)\n", "2:12: missing ',' before newline in argument list"},
      {"missing comma in literal", "package p\nvar x = T{1\n}\n",
       "2:12: missing ',' before newline in composite literal"},
      {"assignment in a value", "package p\nvar x = a = b\n", "2:11: expected '==', found '='"},
      {"selector without name", "package p\nvar x = a.)\n", "2:11: expected selector or type assertion, found ')'"},
      {"a number after a period", "package p\nvar x = a.1\n", "2:10: expected ';', found .1"},
      {"mixed parameters", "package p\nfunc F(a int, b) {}\n", "2:8: mixed named and unnamed parameters"},
      {"non-name on the left of :=", "package p\nfunc F() {\n\ta.b := 1\n}\n",
       "3:2: expected identifier on left side of :="},
      {"two expressions", "package p\nfunc F() {\n\ta, b\n}\n", "3:2: expected 1 expression"},
      {"brace on the next line", "package p\nfunc F()\n{\n}\n", "3:1: unexpected semicolon or newline before {"},
      {"parenthesized literal type", "package p\nvar x = (T){}\n",
       "2:10: cannot parenthesize type in composite literal"},
      {"bad import path", "package p\nimport \"a b\"\n", "2:8: invalid import path: \"a b\""},
      {"empty import path", "package p\nimport \"\"\n", "2:8: invalid import path: \"\""},
      {"raw import path over lines", "package p\nimport `a\nb`\n", "2:8: invalid import path: `a\\nb`"},
      {"import after a declaration", "package p\nvar x = 1\nimport \"a\"\n",
       "3:1: expected declaration, found 'import'"},
      {"raw string over lines where a name belongs", "package `a\r\nb`\n", "1:9: expected 'IDENT', found `a\\nb`"},
      {"unterminated comment", "package p\n/* x", "2:1: comment not terminated"},
      {"unterminated string", "package p\nvar x = \"a\n", "2:9: string literal not terminated"},
      {"bad escape", "package p\nvar x = \"\\q\"\n", "2:11: unknown escape sequence"},
      {"bad hex escape", "package p\nvar x = \"\\xg0\"\n", "2:12: illegal character U+0067 'g' in escape sequence"},
      {"surrogate escape", "package p\nvar x = \"\\uD800\"\n", "2:11: escape sequence is invalid Unicode code point"},
      {"long rune literal", "package p\nvar x = 'ab'\n", "2:9: illegal rune literal"},
      {"separator", "package p\nvar x = 1__0\n", "2:11: '_' must separate successive digits"},
      {"binary digit", "package p\nvar x = 0b102\n", "2:13: invalid digit '2' in binary literal"},
      {"hex float without exponent", "package p\nvar x = 0x1.0\n",
       "2:14: hexadecimal mantissa requires a 'p' exponent"},
      {"octal exponent", "package p\nvar x = 0o1e3\n", "2:12: 'e' exponent requires decimal mantissa"},
      {"NUL", std::string("package p\0\n", 11), "1:10: illegal character NUL (and 1 more errors)"},
      {"BOM not first", "package p\n\xef\xbb\xbf", "2:1: illegal byte order mark"},
      {"bad UTF-8 in a comment", "package p\n// \xff\n", "2:4: illegal UTF-8 encoding"},
      {"vertical tab", "package p\v\n", "1:10: illegal character U+000B"},
      {"emoji", "package p\nvar \xf0\x9f\x98\x80 = 1\n", "2:5: illegal character U+1F600 '\xf0\x9f\x98\x80'"},
  });
}

// The layout of a group can depend on specs far ahead, and that of an
// indented line on lines far below; the formatter reads only a little ahead
// and formats once more when that was not enough.
TEST(FormatTest, DecisionsOnTextFarAhead) {
  std::string untyped;  // also the layout without a type column
  std::string aligned;  // with an empty type column
  // Gives 80 specs, more than the 64 a guessing printer reads ahead, so the type after them is out
  // of its reach when the run begins; a shorter loop would no longer test that. Starting at 10
  // keeps names at three bytes, so the names need no padding among themselves.
  for (int i = 10; i < 90; ++i) {
    untyped += "\tv" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    // Five blanks: one ends the name column, and four stand for an empty type column, as wide as
    // int and a blank. With v10 that puts the equals sign at offset 8, the same as in "z   int =
    // 1".
    aligned += "\tv" + std::to_string(i) + "     = " + std::to_string(i) + "\n";
  }
  // The first two rows differ only in whether z has a value. With one, z belongs to the run and
  // its type widens the specs before it; without one, it ends the run and they stay narrow. The
  // first layout must come out the same whether it is found by guessing or by the second pass,
  // which reads ahead without a limit.
  expectFormats({
      {"a type late in a long run keeps a type column for all of it",
       "package p\n\nvar (\n" + untyped + "\tz int = 1\n\tw = 2\n)\n",
       "package p\n\nvar (\n" + aligned + "\tz   int = 1\n\tw       = 2\n)\n"},
      {"a type after the run does not", "package p\n\nvar (\n" + untyped + "\tz int\n)\n",
       "package p\n\nvar (\n" + untyped + "\tz   int\n)\n"},
      {"an indentation column that a later line widens", "package p\n\nvar x = a.\nb\nvar y = 1 // c\n",
       "package p\n\nvar x = a.\n\t\tb\nvar y = 1 // c\n"},
      {"empty lines end alignment but not indentation", "package p\n\nvar (\n\ta = 1\n\n\tbbbb = 2\n\tc = 3\n)\n",
       "package p\n\nvar (\n\ta = 1\n\n\tbbbb = 2\n\tc    = 3\n)\n"},
  });
  // Printing stops at the first error, reading goes on to the end.
  std::string many = "package p\nvar (\n";
  for (int i = 0; i < 1000; ++i) many += "v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  expectFails({
      {"an error after many specs", many + "x\n)\n", "1003:1: missing variable type or initialization"},
      {"the first error by position, not the last", "package p\nvar (\na = \"\xff\"\nb = )\n)\n",
       "3:6: illegal UTF-8 encoding (and 2 more errors)"},
  });
}

// Recursion uses stack in step with depth, so input that is too deep has to end in an error and
// not in a crash. The tests fix only a range for the limit: these shapes must pass at 400 and fail
// at 5000.
TEST(FormatTest, LimitsNesting) {
  // nested(2) gives "var x = ((1))". The depth must not be negative, as the cast would turn it
  // into an enormous length.
  auto nested = [](int depth) {
    return "package p\nvar x = " + std::string(static_cast<size_t>(depth), '(') + "1" +
           std::string(static_cast<size_t>(depth), ')') + "\n";
  };
  // chain(2, " + ") gives "a + a + a", and chain(2, "()", "") gives "a()()". The text looks flat,
  // but such operators, selectors and calls group to the left, so each step wraps everything
  // before it and the tree becomes as deep as the chain is long.
  auto chain = [](int length, const std::string& op, const std::string& operand = "a") {
    std::string s = "package p\nvar x = a";
    for (int i = 0; i < length; ++i) s += op + operand;
    return s + "\n";
  };
  // Deep, but within the limit: formatted, and the printer's recursion holds.
  EXPECT_TRUE(format(nested(400)).has_value());
  EXPECT_TRUE(format(chain(400, " + ")).has_value());
  EXPECT_TRUE(format(chain(400, ".")).has_value());
  // After the formatter fails, format runs gofmtError on the same text, so both have to withstand
  // these inputs. The last one never closes its braces, and the depth error must still come first.
  // The list works only while its elements are all std::string; a bare literal among them would
  // not compile.
  for (const std::string& input : {nested(100000), chain(5000, " + "), chain(5000, "."), chain(5000, "()", ""),
                                   "package p\nvar x = " + std::string(5000, '!') + "1\n",
                                   "package p\nvar x = T" + std::string(5000, '{') + "\n"}) {
    const Result<std::string> got = format(input);
    ASSERT_FALSE(got.has_value());
    // Only the wording is looked for, since the position depends on the shape of the input. The
    // failure output is cut to 200 bytes to stay readable.
    EXPECT_NE(got.error().message().find("exceeded max nesting depth"), std::string::npos)
        << got.error().message().substr(0, 200);
  }
}

// Length must not count as nesting: 50000 specs side by side are far beyond the depth that is
// refused above, yet have to format. Handling the list by one recursive call per spec would risk
// running out of stack here.
TEST(FormatTest, LongListsAreLoops) {
  std::string input = "package p\n\nvar (\n";
  for (int i = 0; i < 50000; ++i) input += "\tV" + std::to_string(i) + " = f(a, b, c)\n";
  input += ")\n";
  const Result<std::string> got = format(input);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_TRUE(got->ends_with("\n\tV49999 = f(a, b, c)\n)\n"));
  // V0 is padded by five blanks to the width of V49999, 6 bytes and a blank. Its line thus depends
  // on a name of that width first met 10000 specs further down, so this checks alignment over a
  // long distance as well.
  EXPECT_TRUE(got->starts_with("package p\n\nvar (\n\tV0     = f(a, b, c)\n"));
}

}  // namespace
}  // namespace vask::goformat
