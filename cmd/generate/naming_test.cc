/*
 * Checks naming through tables of names and expected results, plus direct calls of the caser. The
 * first test follows a table name the whole way, from singular form to identifier to lower-cased
 * directory name, feeding each result into the next step. Each test uses one caser throughout, so
 * state left over from one conversion would spoil the next. Several expected values are not
 * English words; they pin what the ending rules really produce.
 */
#include "cmd/generate/naming.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace vask {
namespace {

// "CATEGORIES" shows how cuts and endings act on the name itself: the "ies" rule matches in lower
// case, removes three bytes and adds a small y, giving "CATEGORy", which the caser turns into
// "Category". "archives" meets the "ves" rule and ends as "archife".
TEST(Naming, TableNamesToSingularIdentifierAndDirectory) {
  struct Case {
    std::string_view table, singular, identifier, directory;
  } cases[] = {
      {"users", "user", "User", "user"},
      {"order_items", "order_item", "OrderItem", "orderitem"},
      {"categories", "category", "Category", "category"},
      {"CATEGORIES", "CATEGORy", "Category", "category"},
      {"People", "person", "Person", "person"},
      {"data", "datum", "Datum", "datum"},
      {"movies", "movy", "Movy", "movy"},
      {"series", "sery", "Sery", "sery"},
      {"knives", "knife", "Knife", "knife"},
      {"archives", "archife", "Archife", "archife"},
      {"addresses", "address", "Address", "address"},
      {"address", "addres", "Addres", "addres"},
      {"statuses", "status", "Status", "status"},
      {"status", "statu", "Statu", "statu"},
      {"houses", "hous", "Hous", "hous"},
      {"boxes", "box", "Box", "box"},
      {"matches", "match", "Match", "match"},
      {"dishes", "dish", "Dish", "dish"},
      {"heroes", "hero", "Hero", "hero"},
      {"shoes", "sho", "Sho", "sho"},
      {"types", "type", "Type", "type"},
      {"news", "new", "New", "new"},
      {"oes", "o", "O", "o"},
      {"ses", "s", "S", "s"},
      {"ches", "ch", "Ch", "ch"},
      {"ves", "ve", "Ve", "ve"},
      {"es", "e", "E", "e"},
      {"s", "s", "S", "s"},
      {"user_ids", "user_id", "UserId", "userid"},
      {"UserAccounts", "UserAccount", "Useraccount", "useraccount"},
      {"API_keys", "API_key", "ApiKey", "apikey"},
      {"2fa_codes", "2fa_code", "2FaCode", "2facode"},
      {"line_items2", "line_items2", "LineItems2", "lineitems2"},
      {"salespeople", "salespeople", "Salespeople", "salespeople"},
      {"user_data", "user_data", "UserData", "userdata"},
      {"XES", "X", "X", "x"},
      {"SHES", "SH", "Sh", "sh"},
      {"Children", "child", "Child", "child"},
      {"_", "_", "", ""},
      {"__s", "__", "", ""},
      {"_private", "_private", "Private", "private"},
      // U+212A and U+017F are word characters of a table name.
      {"\xE2\x84\xAA"
       "elvins",
       "\xE2\x84\xAA"
       "elvin",
       "\xE2\x84\xAA"
       "elvin",
       "kelvin"},
      {"s\xC5\xBF"
       "s",
       "s\xC5\xBF", "S\xC5\xBF", "s\xC5\xBF"},
      {"\xC5\xBF"
       "ky",
       "\xC5\xBF"
       "ky",
       "Sky", "sky"},
      {"a\xE2\x84\xAA"
       "s",
       "a\xE2\x84\xAA", "Ak", "ak"},
  };
  TitleCaser caser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string singular = pluralToSingular(c.table);
    EXPECT_EQ(singular, c.singular);
    const std::string id = identifier(singular, caser);
    EXPECT_EQ(id, c.identifier);
    // A leading Kelvin sign stays in the identifier and becomes a plain k only here; inside a word
    // the caser has already lowered it.
    EXPECT_EQ(text::toLower(id), c.directory);
  }
}

TEST(Naming, ColumnIdentifiersTakeTheIdSuffixRule) {
  struct Case {
    std::string_view name, want;
  } cases[] = {
      {"id", "ID"},
      {"ID", "ID"},
      {"_id", "ID"},
      {"user_id", "UserID"},
      {"user_id_id", "UserIdID"},
      {"address2_id", "Address2ID"},
      {"i_d", "ID"},
      {"userId", "Userid"},
      {"uid", "Uid"},
      {"idea", "Idea"},
      {"created_at", "CreatedAt"},
      {"x", "X"},
      {"all", "All"},
      {"2fa_enabled", "2FaEnabled"},
      {"__", ""},
      {"I", "I"},
  };
  TitleCaser caser;
  for (const Case& c : cases) EXPECT_EQ(columnIdentifier(c.name, caser), c.want) << "name: " << c.name;
  // Table identifiers keep a final Id.
  EXPECT_EQ(identifier("user_id", caser), "UserId");
}

TEST(Naming, CaserStartsEveryConversionAfresh) {
  TitleCaser caser;
  // A text that ends inside a word must not make the next one start lower.
  EXPECT_EQ(caser.convert("abc"), "Abc");
  EXPECT_EQ(caser.convert("def ghi"), "Def Ghi");
  // Digits do not start a word, so the letter after them is still capitalised.
  EXPECT_EQ(caser.convert("9lives 2x"), "9Lives 2X");
}

}  // namespace
}  // namespace vask
