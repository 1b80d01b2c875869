#include "cmd/parse/table_pattern.h"

#include <cassert>
#include <cstddef>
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
constexpr std::string_view kCaseless = "(?i)";

constexpr bool partsMakeWholePattern() {
  return kTablePattern.size() == kHeadPattern.size() + kListPattern.size() + kTailBody.size() &&
         kTablePattern.starts_with(kHeadPattern) &&
         kTablePattern.substr(kHeadPattern.size()).starts_with(kListPattern) &&
         kTablePattern.ends_with(kTailBody);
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

const RE2& tailRegex() {
  static const RE2 re(std::string(kCaseless) + std::string(kTailBody), patternOptions());
  assert(re.ok());
  return re;
}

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

  size_t offsetOf(const re2::StringPiece& group) const {
    return static_cast<size_t>(group.data() - text_.data());
  }

  // The statement's bytes under a group; empty for a group that took no part.
  std::string_view cut(const re2::StringPiece& group) const {
    if (group.data() == nullptr) return {};
    return statement_.substr(offsetOf(group), group.size());
  }
  std::string_view cut(size_t begin, size_t end) const { return statement_.substr(begin, end - begin); }

 private:
  std::string_view statement_;
  std::string_view text_;
  std::string copy_;
};

}  // namespace

// RE2 finds the bounds of a match with its DFA, but extracts groups with a
// slower engine that walks the whole match, and here the match is the whole
// column list. So the groups are found in two short steps instead, each with
// the same leftmost-first result as the whole pattern:
//
// 1. The head. At any start it has at most one way to match, since every
//    repetition and option in it is followed by something it cannot take
//    (white space by a letter, a word by a backtick, dot, blank or
//    parenthesis, IF NOT EXISTS by a name that would then need a parenthesis
//    where NOT stands). And its only "(" is its last character, so a head that
//    starts earlier also ends no later. The earliest head is therefore where
//    the whole pattern matches if it matches at all: whatever tail follows a
//    later head also follows the earliest one through the lazy list.
// 2. The tail. The lazy list takes the fewest characters after which the
//    tail matches, so the list ends where the earliest tail match from the
//    head's end starts. Only that start is needed, which RE2 finds with its
//    DFA alone.
std::optional<TableMatch> matchTable(std::string_view statement) {
  const MatchText text(statement);
  re2::StringPiece head[3];
  if (!headRegex().Match(text.piece(), 0, text.size(), RE2::UNANCHORED, head, 3)) return std::nullopt;
  const size_t listBegin = text.offsetOf(head[0]) + head[0].size();
  re2::StringPiece tail;
  if (!tailRegex().Match(text.piece(), listBegin, text.size(), RE2::UNANCHORED, &tail, 1)) return std::nullopt;
  return TableMatch{text.cut(head[1]), text.cut(head[2]), text.cut(listBegin, text.offsetOf(tail))};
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
