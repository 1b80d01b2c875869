/*
 * Checks FlagSet by running whole command lines through parse and comparing the outcome, the
 * stored values and the exact text. Most tests go through parseArgs, which builds a new set for
 * each call, so no value carries over from one case to the next. The last test calls usage
 * directly, with flags of its own.
 */
#include "cmd/main/flags.h"

#include <gtest/gtest.h>

namespace vask::flags {
namespace {

// Compared as a whole, so a change to the layout in usage() has to be repeated here.
constexpr char kUsage[] =
    "Usage of vask:\n"
    "  -o string\n"
    "    \t-o as output directory path\n"
    "  -version\n"
    "    \tshow version information\n";

// Parses args with the two flags of the vask command line.
struct Parsed {
  Outcome outcome;
  std::string o;
  bool version = false;
};

// The set holds pointers into p, which is sound because parse has finished before p is returned
// and the set is gone afterwards.
Parsed parseArgs(std::vector<std::string_view> args) {
  Parsed p;
  FlagSet set("vask");
  set.addString("o", "-o as output directory path", &p.o);
  set.addBool("version", "show version information", &p.version);
  p.outcome = set.parse(args);
  return p;
}

// Covers the lines that parse accepts, including those it leaves early: in "db -version" the flag
// after "db" is never read, so version stays false and the outcome is still a success.
TEST(FlagSet, AcceptedCommandLines) {
  struct Case {
    std::vector<std::string_view> args;
    std::string o;
    bool version;
  } cases[] = {
      {{}, "", false},
      {{"-o", "db"}, "db", false},
      {{"--o", "db"}, "db", false},
      {{"-o=db"}, "db", false},
      {{"--o=db"}, "db", false},
      {{"-o=a=b"}, "a=b", false},  // the name ends at the first "="
      {{"-o="}, "", false},
      {{"-o", ""}, "", false},
      {{"-o", "-version"}, "-version", false},  // -o takes the next argument whatever it is
      {{"-o", "--"}, "--", false},
      {{"-o", "a", "-o", "b"}, "b", false},
      {{"-version"}, "", true},
      {{"--version"}, "", true},
      {{"-version", "-o", "db"}, "db", true},
      {{"-version=false", "-version"}, "", true},
      {{"-version", "-version=0"}, "", false},
      {{"-version", "db"}, "", true},        // a boolean never takes the next argument
      {{"db", "-version"}, "", false},       // the first non-flag ends parsing
      {{"-", "-version"}, "", false},        // so does a lone dash
      {{"--", "-version"}, "", false},       // "--" is consumed and ends parsing
      {{"-version", "--", "-x"}, "", true},  // nothing after "--" is checked
      {{"-o", "db", "schema.sql", "-x"}, "db", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Parsed p = parseArgs(c.args);
    // On failure the parser's own message is printed, which tells why the line was refused.
    EXPECT_FALSE(p.outcome.exit) << p.outcome.errorText;
    EXPECT_EQ(p.o, c.o);
    EXPECT_EQ(p.version, c.version);
  }
}

TEST(FlagSet, BooleanValues) {
  for (std::string_view value : {"1", "t", "T", "TRUE", "true", "True"}) {
    SCOPED_TRACE(value);
    // The joined string is a temporary that lives until the call has returned. Parsed owns its
    // strings, so nothing in p refers to it afterwards.
    const Parsed p = parseArgs({"-version=" + std::string(value)});
    EXPECT_FALSE(p.outcome.exit);
    EXPECT_TRUE(p.version);
  }
  for (std::string_view value : {"0", "f", "F", "FALSE", "false", "False"}) {
    SCOPED_TRACE(value);
    const std::string arg = "--version=" + std::string(value);
    // The leading "-version" sets the variable to true first. Since false is also the initial
    // value, a parser that ignored "=false" would otherwise pass.
    const Parsed p = parseArgs({"-version", arg});
    EXPECT_FALSE(p.outcome.exit);
    EXPECT_FALSE(p.version);
  }
}

// The expected messages name a flag with one dash however it was typed, so "--o" is reported as
// "-o"; only a syntax error repeats the argument unchanged. The message column leaves out the line
// feed and the usage text, which the comparison adds.
TEST(FlagSet, FailuresPrintMessageThenUsageAndExitTwo) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{"-o"}, "flag needs an argument: -o"},
      {{"--o"}, "flag needs an argument: -o"},
      {{"-version", "-o"}, "flag needs an argument: -o"},
      {{"--x=1"}, "flag provided but not defined: -x"},
      {{"-x"}, "flag provided but not defined: -x"},
      {{"-O", "db"}, "flag provided but not defined: -O"},  // names are case-sensitive
      {{"-versions"}, "flag provided but not defined: -versions"},
      {{"-version", "-x"}, "flag provided but not defined: -x"},
      {{"-x", "-h"}, "flag provided but not defined: -x"},  // the first offender decides
      {{"-o=db", "-x", "schema.sql"}, "flag provided but not defined: -x"},
      {{"-version=maybe"}, "invalid boolean value \"maybe\" for -version: parse error"},
      {{"--version=yes"}, "invalid boolean value \"yes\" for -version: parse error"},
      {{"-version="}, "invalid boolean value \"\" for -version: parse error"},
      {{"-version= true"}, "invalid boolean value \" true\" for -version: parse error"},
      {{"-version=\"\\\t\n\x01\xff"}, "invalid boolean value \"\\\"\\\\\\t\\n\\x01\\xff\" for -version: parse error"},
      {{"---o"}, "bad flag syntax: ---o"},
      {{"---"}, "bad flag syntax: ---"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"--=x"}, "bad flag syntax: --=x"},
      {{"-="}, "bad flag syntax: -="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Parsed p = parseArgs(c.args);
    EXPECT_TRUE(p.outcome.exit);
    EXPECT_EQ(p.outcome.status, 2);
    EXPECT_EQ(p.outcome.errorText, c.message + "\n" + kUsage);
  }
}

// A value after the help flag has no effect, so even "--help=false" asks for help.
TEST(FlagSet, HelpRequestPrintsUsageAloneAndExitsZero) {
  for (std::string_view arg : {"-h", "-help", "--h", "--help", "-help=yes", "-h=", "--help=false"}) {
    SCOPED_TRACE(arg);
    // The undefined "-x" would give status 2 if parsing went on, so status 0 shows that the help
    // request stops it at once.
    const Parsed p = parseArgs({"-version", arg, "-x"});
    EXPECT_TRUE(p.outcome.exit);
    EXPECT_EQ(p.outcome.status, 0);
    EXPECT_EQ(p.outcome.errorText, kUsage);
  }
}

TEST(FlagSet, UsageListsFlagsInByteOrderUnderTheProgramNameAsGiven) {
  std::string text;
  bool flag = false;
  FlagSet set("./build/vask tool");
  // Registered in neither sorted nor reverse order, so the listing is right only if usage() sorts.
  // "Z" is byte 0x5A and "o" is 0x6F, which puts the capital first.
  set.addBool("version", "show version information", &flag);
  set.addString("o", "-o as output directory path", &text);
  set.addBool("Z", "upper case sorts first", &flag);
  EXPECT_EQ(set.usage(),
            "Usage of ./build/vask tool:\n"
            "  -Z\n"
            "    \tupper case sorts first\n"
            "  -o string\n"
            "    \t-o as output directory path\n"
            "  -version\n"
            "    \tshow version information\n");
}

}  // namespace
}  // namespace vask::flags
