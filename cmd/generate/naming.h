// How database names become Go names: the singular form of a table name and
// the identifier rule shared by table and column identifiers.
#pragma once

#include <string>
#include <string_view>

namespace vask {

// English title casing as identifiers need it: words are broken at blanks,
// the first letter of a word takes its Unicode title case and the other
// letters their lower case; digits belong to the word without starting it.
// One caser serves a whole run; every conversion starts from its reset state.
class TitleCaser {
 public:
  void reset() { inWord_ = false; }
  std::string convert(std::string_view s);

 private:
  bool inWord_ = false;
};

// The singular form of a table name: a fixed table of irregular plurals,
// then ending rules tried in order. Tests look at the lower-cased name; cuts
// and endings apply to the name itself, counted in bytes.
std::string pluralToSingular(std::string_view plural);

// Underscores become blanks, the caser converts the text, blanks go.
std::string identifier(std::string_view name, TitleCaser& caser);

// The identifier of a column: identifier() with a final "Id" turned into "ID".
std::string columnIdentifier(std::string_view name, TitleCaser& caser);

}  // namespace vask
