/*
 * Checks parseCommandLine and versionBanner by their return values alone, as neither writes nor
 * exits. Two tables drive the parsing tests: one for command lines that get past the flag parser,
 * one for those it stops. Each row starts with an argument vector, which SCOPED_TRACE prints when
 * a check on it fails.
 */
#include "cmd/main/command_line.h"

#include <gtest/gtest.h>

namespace vask::cli {
namespace {

// The listing without its "Usage of" line, which varies with the program name and so stands in
// each row. "o" comes before "version" because usage() sorts by name.
constexpr char kUsage[] =
    "  -o string\n"
    "    \t-o as output directory path\n"
    "  -version\n"
    "    \tshow version information\n";

// Flags after the first non-flag are never read: a -version behind ./schema.sql changes nothing,
// and an -o behind it leaves the output directory empty. "-o=./db ./schema.sql" makes only three
// arguments, one short of a run, so it gets the hint.
TEST(ParseCommandLine, ChoosesTheWay) {
  struct Case {
    std::vector<std::string_view> argv;
    Way way;
    // Defaults, so that cases may leave them out (g++ warns of a missing initializer otherwise).
    // NOLINTNEXTLINE(readability-redundant-member-init): the default is what lets a case leave it out
    std::string schemaPath{};
    // NOLINTNEXTLINE(readability-redundant-member-init): as above
    std::string outDir{};
  } cases[] = {
      {{"vask", "-version"}, Way::ShowVersion},
      {{"vask", "-version", "-o", "./db", "./schema.sql"}, Way::ShowVersion},
      {{"vask", "-o", "./db", "./schema.sql", "-version"}, Way::Generate, "./schema.sql", "./db"},
      {{"vask", "-o", "./db", "./schema.sql"}, Way::Generate, "./schema.sql", "./db"},
      {{"vask", "--o", "./db", "./schema.sql"}, Way::Generate, "./schema.sql", "./db"},
      {{"vask", "-o", "./db", "./schema.sql", "extra"}, Way::Generate, "./schema.sql", "./db"},
      // The schema path is argv[3], not the first argument after the flags.
      {{"vask", "-version=false", "-o", "./db", "./schema.sql"}, Way::Generate, "./db", "./db"},
      {{"vask", "-o=./db", "x", "./schema.sql"}, Way::Generate, "./schema.sql", "./db"},
      {{"vask", "-o", "./db", "--"}, Way::Generate, "--", "./db"},
      {{"vask", "-o=./db", "./schema.sql"}, Way::ShowUsageHint},
      {{"vask", "-o", "./db"}, Way::ShowUsageHint},
      {{"vask"}, Way::ShowUsageHint},
      {{}, Way::ShowUsageHint},
      {{"vask", "./schema.sql", "-o", "./db"}, Way::MissingOutDir},
      {{"vask", "-o", "", "./schema.sql"}, Way::MissingOutDir},
      {{"vask", "--", "-o", "./db"}, Way::MissingOutDir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.argv));
    const Command command = parseCommandLine(c.argv);
    EXPECT_EQ(command.way, c.way);
    EXPECT_EQ(command.schemaPath, c.schemaPath);
    EXPECT_EQ(command.outDir, c.outDir);
  }
}

// A bad flag wins over a -version already accepted, because the parser's outcome is looked at
// first. "-help=yes" still counts as help, since the name is cut at the equals sign.
TEST(ParseCommandLine, FlagExitsCarryStatusAndText) {
  struct Case {
    std::vector<std::string_view> argv;
    int status;
    std::string errorText;
  } cases[] = {
      {{"vask", "-version", "-x"}, 2, "flag provided but not defined: -x\nUsage of vask:\n"},
      {{"vask", "-o"}, 2, "flag needs an argument: -o\nUsage of vask:\n"},
      {{"/usr/local/bin/vask", "-help=yes"}, 0, "Usage of /usr/local/bin/vask:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.argv));
    const Command command = parseCommandLine(c.argv);
    EXPECT_EQ(command.way, Way::FlagExit);
    EXPECT_EQ(command.status, c.status);
    EXPECT_EQ(command.errorText, c.errorText + kUsage);
  }
}

TEST(VersionBanner, IsThreeLines) {
  EXPECT_EQ(versionBanner("vdev", "https://example.com/vask"),
            "vask vdev\nVask - Schema code generator\nhttps://example.com/vask\n");
}

}  // namespace
}  // namespace vask::cli
