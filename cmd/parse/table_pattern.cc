#include "cmd/parse/table_pattern.h"

#include <cassert>
#include <cstddef>
#include <optional>
#include <string>

#include <re2/re2.h>

#include "cmd/parse/invalid_bytes.h"
#include "cmd/parse/parse_internal.h"

namespace vask {
namespace {

// The table pattern, and the three parts it is made of: the head up to the
// opening parenthesis (groups 1 and 2), the lazy column list (group 3) and
// the tail from the list's closing parenthesis to the semicolon.
constexpr std::string_view kTablePattern =
    R"re((?i)CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:`?(\w+)`?\.)?`?(\w+)`?\s*\(([\s\S]*?)\)(?:\s*ENGINE.*?)?;)re";
constexpr std::string_view kHeadPattern =
    R"re((?i)CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:`?(\w+)`?\.)?`?(\w+)`?\s*\()re";
constexpr std::string_view kListPattern = R"re(([\s\S]*?))re";
constexpr std::string_view kTailBody = R"re(\)(?:\s*ENGINE.*?)?;)re";

constexpr bool partsMakeWholePattern() {
  return kTablePattern.size() == kHeadPattern.size() + kListPattern.size() + kTailBody.size() &&
         kTablePattern.starts_with(kHeadPattern) &&
         kTablePattern.substr(kHeadPattern.size()).starts_with(kListPattern) && kTablePattern.ends_with(kTailBody);
}
static_assert(partsMakeWholePattern(), "the head, list and tail must spell the table pattern");

// Stands in for an invalid byte while matching: one byte, neither a word nor
// a white-space character, matched by "." and "[\s\S]", and none of the
// letters or punctuation the pattern names. That is exactly how an invalid
// byte has to behave, which RE2's UTF-8 mode cannot do for the byte itself.
constexpr std::string_view kInvalidStandIn = "#";

RE2::Options patternOptions() {
  RE2::Options options;
  options.set_log_errors(false);
  return options;
}

const RE2& wholeRegex() {
  static const RE2 re(re2::StringPiece(kTablePattern.data(), kTablePattern.size()), patternOptions());
  assert(re.ok());
  return re;
}

const RE2& headRegex() {
  static const RE2 re(re2::StringPiece(kHeadPattern.data(), kHeadPattern.size()), patternOptions());
  assert(re.ok());
  return re;
}

// A byte range of the statement.
struct Span {
  size_t begin = 0;
  size_t end = 0;
};

// What the patterns are run on: the statement itself when it is valid UTF-8,
// otherwise a copy of equal length in which each invalid byte is the
// stand-in. Offsets are the same in both, so groups are cut from the
// statement and keep its bytes.
class MatchText {
 public:
  explicit MatchText(std::string_view statement) : statement_(statement), text_(statement) {
    if (firstInvalidByte(statement) != std::string_view::npos) {
      copy_ = replaceInvalidBytes(statement, kInvalidStandIn);
      text_ = copy_;
    }
  }

  re2::StringPiece piece() const { return re2::StringPiece(text_.data(), text_.size()); }
  size_t size() const { return text_.size(); }

  size_t offsetOf(const re2::StringPiece& group) const { return static_cast<size_t>(group.data() - text_.data()); }

  // The statement's bytes under a group; empty for a group that took no part.
  std::string_view cut(const re2::StringPiece& group) const {
    if (group.data() == nullptr) return {};
    return statement_.substr(offsetOf(group), group.size());
  }
  std::string_view cut(size_t begin, size_t end) const { return statement_.substr(begin, end - begin); }
  std::string_view cut(const std::optional<Span>& span) const { return span ? cut(span->begin, span->end) : ""; }
  std::string_view text() const { return text_; }

 private:
  std::string_view statement_;
  std::string_view text_;
  std::string copy_;
};

bool isPatternSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isAsciiWord(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the word character of the caseless pattern that ends right
// before s[end] and not before s[begin], or 0. Besides the ASCII ones these
// are U+017F and U+212A, which fold into s and k. In valid UTF-8 their last
// bytes can end no other character.
size_t wordCharEndingAt(std::string_view s, size_t begin, size_t end) {
  const size_t room = end - begin;
  if (room >= 1 && isAsciiWord(s[end - 1])) return 1;
  if (room >= 2 && s.substr(end - 2, 2) == "\xC5\xBF") return 2;
  if (room >= 3 && s.substr(end - 3, 3) == "\xE2\x84\xAA") return 3;
  return 0;
}

// Steps back over a run of word characters that ends at `end`.
size_t wordRunBegin(std::string_view s, size_t begin, size_t end) {
  while (size_t n = wordCharEndingAt(s, begin, end)) end -= n;
  return end;
}

// Groups 1 and 2 of a head that RE2 matched at [begin, end), read backwards
// from its "(": optional white space, an optional backtick, the name, an
// optional backtick, and a qualifier exactly when a dot comes next. Since the
// head has one parse only, this is the parse RE2 would report.
void headGroups(std::string_view s, size_t begin, size_t end, std::optional<Span>& schema, Span& table) {
  size_t p = end - 1;
  while (p > begin && isPatternSpace(s[p - 1])) --p;
  if (p > begin && s[p - 1] == '`') --p;
  table.end = p;
  p = table.begin = wordRunBegin(s, begin, p);
  if (p > begin && s[p - 1] == '`') --p;
  if (p == begin || s[p - 1] != '.') return;
  --p;
  if (p > begin && s[p - 1] == '`') --p;
  schema = Span{wordRunBegin(s, begin, p), p};
}

// Whether the caseless word ENGINE starts at s[at]. No character outside
// ASCII folds to one of its letters.
bool engineAt(std::string_view s, size_t at) {
  constexpr std::string_view kEngine = "ENGINE";
  if (s.size() - at < kEngine.size()) return false;
  for (size_t k = 0; k < kEngine.size(); ++k) {
    const char c = s[at + k];
    if (c != kEngine[k] && c != kEngine[k] + ('a' - 'A')) return false;
  }
  return true;
}

// Where the earliest match of the tail, \)(?:\s*ENGINE.*?)?; caseless,
// starts at or after `from`; npos when there is none. A ")" starts one when
// ";" follows it directly, or when white space, ENGINE and then a ";" with no
// line feed before it follow. The ")" candidates come in increasing order,
// so the next ";" and the next line feed only ever move forward, and the
// scan stays linear however many ")" and ENGINE words the list holds.
size_t tailStart(std::string_view s, size_t from) {
  constexpr size_t npos = std::string_view::npos;
  size_t semicolon = 0, lineFeed = 0;
  bool looked = false;
  for (size_t p = s.find(')', from); p != npos; p = s.find(')', p + 1)) {
    size_t q = p + 1;
    if (q < s.size() && s[q] == ';') return p;
    while (q < s.size() && isPatternSpace(s[q])) ++q;
    if (!engineAt(s, q)) continue;
    q += 6;
    if (!looked || (semicolon != npos && semicolon < q)) semicolon = s.find(';', q);
    if (!looked || (lineFeed != npos && lineFeed < q)) lineFeed = s.find('\n', q);
    looked = true;
    if (semicolon == npos) return npos;  // no later ")" can find one either
    if (semicolon < lineFeed) return p;
  }
  return npos;
}

}  // namespace

// RE2 finds the bounds of a match with its DFA, but extracts groups with a
// slower engine that walks the whole match (here the whole column list) and
// costs much even on a short text. So the groups are found in two steps
// instead, each with the same leftmost-first result as the whole pattern:
//
// 1. The head. At any start it has at most one way to match, since every
//    repetition and option in it is followed by something it cannot take
//    (white space by a letter, a word by a backtick, dot, blank or
//    parenthesis, IF NOT EXISTS by a name that would then need a parenthesis
//    where NOT stands). And its only "(" is its last character, so a head
//    that starts earlier also ends no later. The earliest head is therefore
//    where the whole pattern matches if it matches at all: whatever tail
//    follows a later head also follows the earliest one through the lazy
//    list. RE2 gives the head's bounds; the names in it are read off by
//    headGroups, since the character before each name is a backtick, a dot
//    or white space, never a word character.
// 2. The tail. The lazy list takes the fewest characters after which the
//    tail matches, so the list ends where the earliest tail match from the
//    head's end starts. A scan finds that start (tailStart): RE2 would find
//    the end of the tail with its DFA and then run backwards over the whole
//    list to learn where the tail began, since ".*?" can reach back so far.
std::optional<TableMatch> matchTable(std::string_view statement) {
  const MatchText text(statement);
  re2::StringPiece head;
  if (!headRegex().Match(text.piece(), 0, text.size(), RE2::UNANCHORED, &head, 1)) return std::nullopt;
  const size_t headBegin = text.offsetOf(head);
  const size_t listBegin = headBegin + head.size();
  const size_t listEnd = tailStart(text.text(), listBegin);
  if (listEnd == std::string_view::npos) return std::nullopt;
  std::optional<Span> schema;
  Span table;
  headGroups(text.text(), headBegin, listBegin, schema, table);
  return TableMatch{text.cut(schema), text.cut(table.begin, table.end), text.cut(listBegin, listEnd)};
}

std::optional<TableMatch> matchTableWithWholePattern(std::string_view statement) {
  const MatchText text(statement);
  re2::StringPiece groups[4];
  if (!wholeRegex().Match(text.piece(), 0, text.size(), RE2::UNANCHORED, groups, 4)) return std::nullopt;
  return TableMatch{text.cut(groups[1]), text.cut(groups[2]), text.cut(groups[3])};
}

Result<TableInfo> parseTableStmt(std::string_view sqlStatement) {
  const std::optional<TableMatch> match = matchTable(sqlStatement);
  if (!match) return fail(std::string(kNoTableMessage));
  TableInfo table;
  table.Schema = match->schema;
  table.Table = match->table;
  table.Columns = parseColumns(match->columns);
  return table;
}

}  // namespace vask
