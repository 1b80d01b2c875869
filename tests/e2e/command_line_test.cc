// The command line of the real binary: every way out, with its exact texts,
// streams and statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cmd/version/build_settings.h"
#include "cmd/version/version.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"

namespace vask::e2e {
namespace {

// The heading repeats argv0 as the program was called, path included, which the cases run as
// ./bin/vask and /usr/local/bin/vask rely on.
std::string usage(const std::string& argv0) {
  return "Usage of " + argv0 +
         ":\n"
         "  -o string\n"
         "    \t-o as output directory path\n"
         "  -version\n"
         "    \tshow version information\n";
}

// The version and home page come from the version headers, so only a change of the wording or
// layout needs an edit here.
std::string banner() {
  return "vask " + GetVersionString() + "\nVask - Schema code generator\n" + std::string(kHomePage) + "\n";
}

// Expected on standard output with status 0, both for no arguments and for "-o=./db ./schema.sql",
// although the latter names an output directory and a schema.
const std::string kUsageHint =
    "Please provide output directory and input schema.\nExample:\n  vask -o ./db ./schema.sql\n\n";
// Also expected when -o follows the schema path: flags end at the first argument that is not one,
// so that -o is never read as a flag.
const std::string kMissingOutDir = "Error: missing output directory path (-o flag required)\n";

Invocation call(std::vector<std::string> args, std::string argv0 = "vask") {
  Invocation inv;
  inv.args = std::move(args);
  inv.argv0 = std::move(argv0);
  return inv;
}

// PrintToString puts each argument in quotes, so an empty one, as in -o "", still shows in the
// trace.
std::string describe(const Invocation& inv) { return inv.argv0 + " " + ::testing::PrintToString(inv.args); }

// Every way that ends before a generation run: the exact output, and nothing
// written to the working directory.
TEST(CommandLine, WaysThatEndBeforeARun) {
  // The pairs of flags fix which one wins: "-version -x" fails with status 2, because the flags
  // are all parsed before the banner is printed, while "-h -x" prints the usage with status 0,
  // because help ends the parsing before -x is reached.
  struct Case {
    Invocation inv;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {call({"-version"}), 0, banner(), ""},
      {call({"--version"}), 0, banner(), ""},
      {call({"-version", "-o", "./db", "./schema.sql"}), 0, banner(), ""},
      {call({"-version", "-x"}), 2, "", "flag provided but not defined: -x\n" + usage("vask")},
      {call({}), 0, kUsageHint, ""},
      {call({"-o=./db", "./schema.sql"}), 0, kUsageHint, ""},
      {call({"./schema.sql", "-o", "./db"}), 1, "", kMissingOutDir},
      {call({"-o", "", "./schema.sql"}), 1, "", kMissingOutDir},
      {call({"-o"}), 2, "", "flag needs an argument: -o\n" + usage("vask")},
      {call({"--x=1"}), 2, "", "flag provided but not defined: -x\n" + usage("vask")},
      {call({"-version=maybe"}), 2, "",
       "invalid boolean value \"maybe\" for -version: parse error\n" + usage("vask")},
      {call({"---o"}), 2, "", "bad flag syntax: ---o\n" + usage("vask")},
      {call({"-help=yes"}), 0, "", usage("vask")},
      {call({"-h", "-x"}, "./bin/vask"), 0, "", usage("./bin/vask")},
      {call({"--help"}, "/usr/local/bin/vask"), 0, "", usage("/usr/local/bin/vask")},
  };
  // Not const, because each case is given its own working directory below.
  for (Case& c : cases) {
    SCOPED_TRACE(describe(c.inv));
    TempDir dir;
    c.inv.workDir = dir.path();
    const RunResult r = runVask(c.inv);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // The directory is new for each case, so a single entry, even an empty db, comes from this
    // run.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(CommandLine, BannerShowsTheVersionString) {
  const RunResult r = runVask({"-version"});
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("vask v")) << r.out;
  // Without a newline, find gives npos and the whole output is compared.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "vask " + GetVersionString());
}

// A run reports the error of generate as one line. Only what holds whatever
// generate does is checked here: a schema file that does not exist fails.
TEST(CommandLine, RunReportsTheErrorAsOneLine) {
  // Each of these must get as far as the schema: --o counts as -o, and an argument after the
  // schema path changes nothing.
  const std::vector<std::string> argsCases[] = {
      {"-o", "db", "missing.sql"},
      {"--o", "db", "missing.sql"},
      {"-o", "db", "missing.sql", "extra"},
      {"-o", "db", "missing.sql", "-version"},  // -version comes after the schema path: not parsed
  };
  for (const std::vector<std::string>& args : argsCases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    TempDir dir;
    const RunResult r = runVask(args, dir.path());
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
    // Together with the check for a final newline, a count of one means that the message itself
    // holds no line break.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// Console writes that fail change neither the status nor end the process by
// a signal.
TEST(CommandLine, FailedConsoleWritesAreIgnored) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"-version"}, 0}, {{}, 0}, {{"-h"}, 0}, {{"-x"}, 2}, {{"x", "-o", "db"}, 1}, {{"-o", "db", "missing.sql"}, 1},
  };
  for (Stream broken : {Stream::Closed, Stream::DevFull, Stream::BrokenPipe}) {
    if (!platformHas(broken)) continue;  // no device like /dev/full on Windows
    for (const Case& c : cases) {
      for (bool both : {false, true}) {
        Invocation inv = call(c.args);
        inv.out = broken;
        inv.err = both ? broken : Stream::Capture;
        SCOPED_TRACE(describe(inv) + " stream mode " + std::to_string(static_cast<int>(broken)) +
                     (both ? " on both" : " on stdout"));
        TempDir dir;
        inv.workDir = dir.path();
        const RunResult r = runVask(inv);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, c.status);
      }
    }
  }
}

}  // namespace
}  // namespace vask::e2e
