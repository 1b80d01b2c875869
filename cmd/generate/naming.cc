/*
 * Turns database names into Go identifiers in two independent stages: pluralToSingular rewrites a
 * name's ending, and identifier splits at underscores, has the caser capitalise the words and
 * joins them. columnIdentifier builds on identifier and adds the ID rule. The caser's only state,
 * inWord_, is reset at the start of each conversion, so one object can serve many names in turn.
 */
#include "cmd/generate/naming.h"

#include <array>
#include <utility>

#include "base/text.h"
#include "base/utf8.h"

namespace vask {
namespace {

// Matched against the whole lower-cased name, so "user_data" is not changed by the "data" entry.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kIrregulars{{
    {"people", "person"},
    {"children", "child"},
    {"men", "man"},
    {"women", "woman"},
    {"feet", "foot"},
    {"teeth", "tooth"},
    {"mice", "mouse"},
    {"geese", "goose"},
    {"oxen", "ox"},
    {"data", "datum"},
    {"criteria", "criterion"},
    {"phenomena", "phenomenon"},
}};

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

std::string TitleCaser::convert(std::string_view s) {
  reset();
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    const char32_t r = d.rune;
    if (r < 0x80) {
      if ((r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z')) {
        const char lower = static_cast<char>(r | 0x20);
        out += inWord_ ? lower : static_cast<char>(lower - 32);
        inWord_ = true;
      } else {
        // Only a blank ends a word; a digit leaves inWord_ as it was, so "2fa" becomes "2Fa".
        if (r == ' ') inWord_ = false;
        out += static_cast<char>(r);
      }
    } else if (d.valid && text::isLetter(r)) {
      utf8::append(out, inWord_ ? text::simpleLower(r) : text::simpleTitle(r));
      inWord_ = true;
    } else {
      out.append(s, i, d.size);
    }
    i += d.size;
  }
  return out;
}

std::string pluralToSingular(std::string_view plural) {
  const std::string lower = text::toLower(plural);
  for (const auto& [pl, singular] : kIrregulars) {
    if (lower == pl) return std::string(singular);
  }
  const size_t n = plural.size();
  auto cut = [&](size_t k) { return std::string(plural.substr(0, n - k)); };
  // The first match wins, so "ies" must precede "es" and "s": "categories" becomes "category", not
  // "categorie".
  if (endsWith(lower, "ies") && n > 3) return cut(3) + "y";
  if (endsWith(lower, "ves") && n > 3) return cut(3) + "fe";
  if (endsWith(lower, "ses") && n > 3) return cut(2);
  if (endsWith(lower, "xes") && n > 3) return cut(2);
  if (endsWith(lower, "ches") && n > 4) return cut(2);
  if (endsWith(lower, "shes") && n > 4) return cut(2);
  if (endsWith(lower, "oes") && n > 3) return cut(2);
  if (endsWith(lower, "es") && n > 2) {
    std::string withoutEs = cut(2);  // not const: returned by move
    const char last = withoutEs.empty() ? '\0' : withoutEs.back();
    const char lastChar = (last >= 'A' && last <= 'Z') ? static_cast<char>(last + 32) : last;
    const std::string lowerRest = text::toLower(withoutEs);
    // Catches names too short for the rules above, such as "ches", which becomes "ch"; others lose
    // only the s, as "types" becomes "type".
    if (lastChar == 's' || lastChar == 'x' || lastChar == 'o' || endsWith(lowerRest, "ch") ||
        endsWith(lowerRest, "sh")) {
      return withoutEs;
    }
    return cut(1);
  }
  if (endsWith(lower, "s") && n > 1) return cut(1);
  return std::string(plural);
}

std::string identifier(std::string_view name, TitleCaser& caser) {
  std::string spaced(name);
  for (char& c : spaced) {
    if (c == '_') c = ' ';
  }
  std::string converted = caser.convert(spaced);
  std::erase(converted, ' ');
  return converted;
}

std::string columnIdentifier(std::string_view name, TitleCaser& caser) {
  std::string id = identifier(name, caser);
  // Looks at the cased form, so "user_id" gives "UserID" but "uid" stays "Uid".
  if (endsWith(id, "Id")) id.back() = 'D';
  return id;
}

}  // namespace vask
