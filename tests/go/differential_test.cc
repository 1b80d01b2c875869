// vask's formatter against go/format, the formatter it imitates, byte for
// byte: over texts in the generator's two shapes with random hostile names,
// and over random mutations of the recorded formatter cases, both give the
// same formatted text or the same error message. A text that vask refuses
// as outside the Go it handles ("... are not supported") is counted instead
// of compared, and there must be few (under one in fifty); so is a text
// with a character that Unicode assigned after the version Go 1.19 knows
// (unicode_age.h). vask follows the go/format of Go 1.19. With that of
// another release, which words some messages otherwise and whose parser
// takes and refuses some other texts, an input that both refuse counts as
// matched whatever the two messages say, one that only one of them formats
// is counted instead of compared (and there must be few, under one in a
// hundred), and the texts that both format are compared as always.
//
// The inputs come from a seed, printed with the figures; VASK_ORACLE_SEED
// picks another one (a number, or "time" for a fresh one), VASK_ORACLE_INPUTS
// another number of inputs. Each differing input is printed and written, with
// go/format's answer, to oracle-failures/ in the build directory, in the
// form of the recorded cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/go/format_oracle.h"
#include "tests/go/go_tools.h"
#include "tests/go/generated_shapes.h"
#include "tests/go/hostile_names.h"
#include "tests/go/oracle_compare.h"
#include "tests/go/text_mutator.h"

namespace vask::gotools {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDefaultSeed = 20261220;
constexpr size_t kDefaultInputs = 4000;
constexpr size_t kShownFailures = 5;

uint32_t seedFromEnvironment() {
  const char* value = std::getenv("VASK_ORACLE_SEED");
  if (value == nullptr || *value == '\0') return kDefaultSeed;
  if (std::string(value) == "time") return static_cast<uint32_t>(std::time(nullptr));
  return static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
}

size_t inputsFromEnvironment() {
  const char* value = std::getenv("VASK_ORACLE_INPUTS");
  return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : kDefaultInputs;
}

// The inputs of the recorded cases, valid and invalid, and the texts of
// the whole subset with comments in odd places, whose mutations reach
// constructs the generated shapes never show.
std::vector<std::string> recordedInputs() {
  const fs::path testdata = VASK_GOFORMAT_TESTDATA;
  std::vector<fs::path> paths;
  for (const char* dir : {"", "errors", "recovery", "seeds"}) {
    if (!fs::is_directory(testdata / dir)) continue;
    for (const auto& entry : fs::directory_iterator(testdata / dir)) {
      const fs::path ext = entry.path().extension();
      if (ext == ".in" || ext == ".go") paths.push_back(entry.path());
    }
  }
  std::sort(paths.begin(), paths.end());  // the same seed, the same inputs
  std::vector<std::string> texts;
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return texts;
}

// s as a C string literal, to read in a test log and to paste into a test.
std::string escaped(const std::string& s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n\"\n\"";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      out += "\"\"";  // ends the escape before a following hex digit
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

struct Figures {
  size_t inputs = 0, refused = 0, matched = 0, bothFormatted = 0, bothFailed = 0, differing = 0;
  size_t otherWording = 0;          // of bothFailed: messages not compared
  size_t otherAcceptance = 0;       // not compared: another release's go/format takes or refuses it
  size_t differingInCountOnly = 0;  // of differing: the same first error
  size_t newerUnicode = 0;          // not compared: characters Go does not know
  size_t pastNestingLimit = 0;      // not compared: vask's own first error
};

TEST(GoFormatOracle, FormatsLikeGoFormat) {
  const uint32_t seed = seedFromEnvironment();
  const size_t count = inputsFromEnvironment();
  const std::vector<std::string> recorded = recordedInputs();
  ASSERT_GT(recorded.size(), 100u);
  std::vector<std::string> other;
  for (const std::string& text : recorded) {
    if (!text.starts_with("// Code generated")) other.push_back(text);
  }
  ASSERT_FALSE(other.empty());
  const fs::path failures = VASK_ORACLE_FAILURE_DIR;
  fs::remove_all(failures);

  std::mt19937 rng(seed);
  HostileNames names(rng);
  FormatOracle oracle(formatOracleProgram());
  const bool messagesCompared = wordsMessagesAsVask(oracle.goVersion());
  std::cout << "go/format of " << oracle.goVersion() << "; vask's messages follow " << kMessagesOfGo << "'s"
            << (messagesCompared ? ""
                                 : ": messages are not compared, nor texts that only one of the two formats, "
                                   "only the texts that both format")
            << "\n";
  Figures f;
  for (size_t i = 0; i < count; ++i) {
    std::string input;
    // Three in ten registry texts, two column constants texts, one a
    // mutation of either, two mutations of recorded cases, and two of the
    // recorded texts in other shapes.
    const size_t kind = names.below(10);
    const std::string& donor = recorded[names.below(recorded.size())];
    if (kind < 3) {
      input = randomRegistryText(names);
    } else if (kind < 5) {
      input = randomColumnFileText(names);
    } else if (kind < 6) {
      input = mutate(names.below(2) ? randomRegistryText(names) : randomColumnFileText(names), names, donor);
    } else if (kind < 8) {
      input = mutate(recorded[names.below(recorded.size())], names, donor);
    } else {
      // Twice over, and crossed with one another, the texts beyond the
      // generated shapes: Go's error recovery through every construct.
      const std::string& text = other[names.below(other.size())];
      input = mutate(mutate(text, names, other[names.below(other.size())]), names, donor);
    }
    ++f.inputs;
    const Comparison c = compareWithGo(input, oracle);
    switch (c.verdict) {
      case Verdict::Refused:
        ++f.refused;
        continue;
      case Verdict::NewerUnicode:
        ++f.newerUnicode;
        continue;
      case Verdict::PastNestingLimit:
        ++f.pastNestingLimit;
        continue;
      case Verdict::BothFormatted:
        ++f.matched;
        ++f.bothFormatted;
        continue;
      case Verdict::BothFailed:
        ++f.matched;
        ++f.bothFailed;
        continue;
      case Verdict::BothFailedOtherWording:
        ++f.matched;
        ++f.bothFailed;
        ++f.otherWording;
        continue;
      case Verdict::OtherAcceptance:
        ++f.otherAcceptance;
        continue;
      case Verdict::Differing:
        break;
    }
    ++f.differing;
    if (!c.go.formatted && !c.vask && firstError(c.vask.error().message()) == firstError(onOneLine(c.go.text))) {
      ++f.differingInCountOnly;
    }
    const std::string name = "case-" + std::to_string(seed) + "-" + std::to_string(i);
    fs::create_directories(failures);
    writeFile(failures / (name + ".in"), input);
    writeFile(failures / (name + (c.go.formatted ? ".out" : ".err")), c.go.text + (c.go.formatted ? "" : "\n"));
    if (f.differing <= kShownFailures) {
      ADD_FAILURE() << "input " << i << " (" << (failures / name).string() << ".in):\n"
                    << escaped(input) << "\nvask:      " << (c.vask ? escaped(*c.vask) : c.vask.error().message())
                    << "\ngo/format: " << (c.go.formatted ? escaped(c.go.text) : onOneLine(c.go.text));
    }
  }
  const size_t compared = f.inputs - f.refused - f.newerUnicode - f.pastNestingLimit - f.otherAcceptance;
  std::cout << "seed " << seed << ": " << f.inputs << " inputs, " << compared << " compared, " << f.matched
            << " matched (" << f.bothFormatted << " formatted, " << f.bothFailed << " failed, "
            << f.bothFailed - f.otherWording << " of them with the same message), " << f.differing << " differing ("
            << f.differingInCountOnly << " of them in the count of further errors only), " << f.refused
            << " refused as not supported, " << f.newerUnicode
            << " not compared for characters newer than Go's Unicode, " << f.pastNestingLimit
            << " not compared for nesting deeper than vask's checker follows";
  if (!messagesCompared)
    std::cout << ", " << f.otherAcceptance << " not compared as only one of the two formats them";
  std::cout << "\n";
  EXPECT_EQ(f.differing, 0u) << "all differing inputs are in " << failures.string();
  // Multi-line comments, build constraints and form feeds in hostile names,
  // and mutations, reach beyond what vask handles; few inputs do.
  EXPECT_LE(f.refused, f.inputs / 50);
  // Only random bytes make such characters, and rarely.
  EXPECT_LE(f.newerUnicode, f.inputs / 100);
  // Between Go releases the parser moved a few checks, to the type checker
  // and back: few inputs reach them.
  EXPECT_LE(f.otherAcceptance, f.inputs / 100);
}

}  // namespace
}  // namespace vask::gotools
