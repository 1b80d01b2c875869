/*
 * Applies a few random edits to a text, each working on the result of the one before. A position
 * is drawn first, then one of ten cases; the line edits widen that position to a whole line with
 * lineAround(). All choices come from the caller's HostileNames.
 */
#include "tests/go/text_mutator.h"

#include <string_view>
#include <utility>
#include <vector>

namespace vask::gotools {
namespace {

const std::vector<std::string_view> kTokens = {
    "package",
    "import",
    "var",
    "const",
    "func",
    "type",
    "return",
    "(",
    ")",
    "{",
    "}",
    "[",
    "]",
    ";",
    "\n",
    "=",
    ":=",
    ",",
    ".",
    "\"",
    "`",
    "'",
    "/*",
    "*/",
    "//",
    "0x",
    "1e",
    "_",
    "...",
    "vask.Field",
    "vask.Table{",
    "\t",
    " ",
    "\r",
    "\xff",
    "if x {",
    "x++",
    "+",
    "-",
    "&&",
    "<-",
    "T[int]",
    "*T",
    "\\",
    // The keywords at which Go's parser resumes after an error.
    "break",
    "continue",
    "defer",
    "fallthrough",
    "for",
    "go",
    "goto",
    "if",
    "return",
    "select",
    "switch",
    "case",
    "default",
    "else",
    "range",
    "chan",
    "map[",
    "struct{",
    "interface{",
};

// The line around position at: its start and the offset past its line feed.
std::pair<size_t, size_t> lineAround(const std::string& s, size_t at) {
  // For "ab\ncd\n", position 2, the line feed itself, gives 0 and 3, and position 3 gives 3 and 6.
  // Position 6, the end, gives the empty range 6 and 6.
  const size_t begin = at == 0 ? 0 : s.rfind('\n', at - 1) + 1;  // npos + 1 == 0
  const size_t nl = s.find('\n', at);
  return {begin, nl == std::string::npos ? s.size() : nl + 1};
}

}  // namespace

std::string mutate(std::string s, HostileNames& names, const std::string& donor) {
  for (size_t edits = 1 + names.below(4); edits > 0; --edits) {
    // The end of the text is a valid position, so insertions can append, and the + 1 keeps below()
    // from getting 0 when s is empty.
    const size_t at = names.below(s.size() + 1);
    switch (names.below(10)) {
      case 0:
        if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << names.below(8)));
        break;
      case 1:
        s.resize(at);
        break;
      case 2:
        s.insert(at, 1, static_cast<char>(names.below(256)));
        break;
      case 3:
        // erase stops at the end of the text, so fewer bytes may go than were drawn, or none.
        s.erase(at, 1 + names.below(4));
        break;
      case 4:
      case 5:
        s.insert(at, kTokens[names.below(kTokens.size())]);
        break;
      case 6:
        s.insert(at, names.name(30));
        break;
      case 7: {  // delete or repeat a line
        const auto [begin, end] = lineAround(s, at);
        if (names.below(2) == 0) {
          s.erase(begin, end - begin);
        } else {
          s.insert(begin, s.substr(begin, end - begin));
        }
        break;
      }
      case 8: {  // a line of the donor
        const auto [begin, end] = lineAround(donor, names.below(donor.size() + 1));
        // The donor's line goes in before the line around at. A last donor line without a line
        // feed runs into the text that follows it.
        s.insert(lineAround(s, at).first, donor.substr(begin, end - begin));
        break;
      }
      default: {  // swap a line with the next one
        const auto [begin, end] = lineAround(s, at);
        // The last line has no successor, so this edit leaves the text as it is.
        if (end >= s.size()) break;
        const auto [nextBegin, nextEnd] = lineAround(s, end);
        // Both lines are copied before the replace overwrites them. "a\nb\nc" at position 0
        // becomes "b\na\nc".
        const std::string first = s.substr(begin, end - begin), second = s.substr(nextBegin, nextEnd - nextBegin);
        s.replace(begin, nextEnd - begin, second + first);
        break;
      }
    }
  }
  return s;
}

}  // namespace vask::gotools
