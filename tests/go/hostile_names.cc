/*
 * Draws random names by joining entries of fixed word groups, with all randomness taken from the
 * caller's generator through below(). name() decides between a plain word, an empty string and a
 * run of pieces; columnType() falls back on it for a third of its draws. The tables hold
 * string_views of literals, and what the methods return is a copy.
 */
#include "tests/go/hostile_names.h"

#include <array>
#include <limits>
#include <string_view>
#include <vector>

namespace vask::gotools {
namespace {

using namespace std::string_view_literals;

const std::vector<std::string_view> kPlain = {
    "db",   "user", "users",     "orderitem",    "OrderItem",   "ID",           "x",       "_",
    "_x",   "a_b",  "caf\u00e9", "\u65e5\u672c", "\u212Aelvin", "S\u017F",      "\u01C5a", "d\u0660",
    "main", "nil",  "iota",      "vask",         "All",         "DerivedTable",
};

// Every Go keyword, and words that look like numbers of every kind.
const std::vector<std::string_view> kKeywordsAndNumbers = {
    "break", "case",   "chan",   "const",  "continue", "default", "defer",     "else",    "fallthrough",
    "for",   "func",   "go",     "goto",   "if",       "import",  "interface", "map",     "package",
    "range", "return", "select", "struct", "switch",   "type",    "var",       "2faCode", "0x",
    "0b2",   "0o8",    "1e+",    "1.5",    "08",       "3i",      "1__2",      "0x_1p-2", "0_",
    "1e",    ".5",     "0X1P",   "9",      "0b",       "1_000",   "0x1.8p1",   "07i",     "1..2",
};

const std::vector<std::string_view> kPunctuation = {
    "-", ".",  "/", ";", ";;", "(", ")", "{", "}", "[", "]", "\"", "'",  "`", "=",  ":=",  ",",  "...", "*",
    "&", "<-", "+", "!", "~",  "^", "|", "%", "#", "$", "?", "@",  "\\", ":", "==", "&^=", ">>", "->",
};

const std::vector<std::string_view> kSpace = {
    " ", "\t", "\r", "\n", "\r\n", "\f", "\v", "\n\n", " \n\t", "\u00a0", "\u2028", "\u3000", "\u200b", "\u0085",
};

const std::vector<std::string_view> kComments = {
    "/*x*/",
    "//x",
    "/*",
    "*/",
    "/*\n*/",
    "// a\n",
    "/**/",
    "//go:build x\n",
    "/* a */\n",
    "//",
    // Line directives, which move the positions of later messages.
    "\n//line x.go:9\n",
    "\n//line :7:3\n",
    "\n//line x.go:0\n",
    "/*line y.go:3:4*/",
    "\n//line 1a\n",
};

// The sv suffix keeps the first entry one byte long; a plain "\0" would convert to an empty view,
// since its length would be counted up to the NUL.
const std::vector<std::string_view> kBytes = {
    "\0"sv,     "\x01",         "\x7f",   "\x1b",   "\xff",       "\xc3",   "\xe2\x82", "\xed\xa0\x80",
    "\xc0\x80", "\xef\xbb\xbf", "\ufeff", "\u0301", "\U0001F600", "\ufffd", "\u202e",   "\x80",
};

// Whole pieces of Go that turn a name into more than a name.
const std::vector<std::string_view> kGo = {
    "\"a\"",          "`a\nb`",         "'x'", "'ab'", "''",  "`",    "\"a\\\"", "x\nimport \"fmt\"", "x; var y = 1",
    "x\nfunc f() {}", "x\nconst c = 1", "x.y", "f()",  "T{}", "x, y", "a = b",   "x\n)\nvar (",       "x // c",
    "x /* c */ y",    "x\n\ny",
};

const std::array<const std::vector<std::string_view>*, 7> kGroups = {
    &kPlain, &kKeywordsAndNumbers, &kPunctuation, &kSpace, &kComments, &kBytes, &kGo,
};

}  // namespace

// Picks the group first and the entry second, so each group has the same one in seven chance
// whatever its size. One of the 14 entries of kSpace thus comes up once in 98 pieces. No group may
// be empty, because below(0) would divide by zero.
std::string HostileNames::piece() {
  const std::vector<std::string_view>& group = *kGroups[below(kGroups.size())];
  return std::string(group[below(group.size())]);
}

// With plainPercent 0 the first test never holds, since below(100) is at least 0. With 40, about
// 60 draws in 100 go on, and a twelfth of those, about 5, give the empty string.
std::string HostileNames::name(int plainPercent) {
  if (static_cast<int>(below(100)) < plainPercent) return std::string(kPlain[below(kPlain.size())]);
  if (below(12) == 0) return "";
  std::string s;
  // Pieces are joined with nothing between them, so "a_b", "-" and "for" become "a_b-for", and two
  // pieces can form a token that neither holds.
  for (size_t pieces = 1 + below(3); pieces > 0; --pieces) s += piece();
  return s;
}

std::string HostileNames::columnType() {
  if (below(3) != 0) return std::string(below(2) ? "bigint" : "varchar(255) NOT NULL DEFAULT ''");
  return name(0);
}

// A quarter of the draws give 0, a quarter one of the three largest size_t values, and the
// remaining half 0 to 9999.
size_t HostileNames::fieldCount() {
  switch (below(4)) {
    case 0:
      return 0;
    case 1:
      return std::numeric_limits<size_t>::max() - below(3);
    default:
      return below(10000);
  }
}

}  // namespace vask::gotools
