// Formats mutated versions of the testdata inputs: random byte flips,
// truncations, insertions and deletions, from a fixed seed so that every run
// tries the same texts. Whatever the bytes, format must not crash (the
// sanitizer build checks for undefined behaviour), and whatever it accepts
// it must format to a fixed point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "goformat/format.h"

namespace vask::goformat {
namespace {

namespace fs = std::filesystem;

// The gofmt cases, and some Go of the whole subset with comments in odd
// places (testdata/seeds, written for this test).
std::vector<std::string> seeds() {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator("testdata")) {
    const auto ext = entry.path().extension();
    if (ext == ".in" || ext == ".out") paths.push_back(entry.path());
  }
  for (const auto& entry : fs::directory_iterator("testdata/seeds")) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> texts;
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return texts;
}

// Bytes that make interesting Go more likely than uniform noise does.
constexpr std::string_view kAlphabet = "\n\t \r/*\"`'(){}[],.;:=+-&|^<>!~_0xXeEpPi19aZ\\\x00\xff\xc3\xa9\xe2\x84\xaa";

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  std::string mutate(std::string s) {
    const int edits = 1 + static_cast<int>(below(4));
    for (int k = 0; k < edits; ++k) {
      const size_t at = s.empty() ? 0 : below(s.size() + 1);
      switch (below(5)) {
        case 0:  // flip one bit
          if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << below(8)));
          break;
        case 1:  // truncate
          s.resize(at);
          break;
        case 2:  // insert a byte
          s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), pick());
          break;
        case 3:  // delete a few bytes
          s.erase(at, below(4));
          break;
        default:  // duplicate a piece
          if (at < s.size()) s.insert(at, s.substr(below(s.size()), below(16)));
          break;
      }
    }
    return s;
  }

 private:
  size_t below(size_t n) { return static_cast<size_t>(rng_() % n); }
  char pick() { return below(3) == 0 ? static_cast<char>(rng_()) : kAlphabet[below(kAlphabet.size())]; }

  std::mt19937 rng_;
};

TEST(MutationTest, NeverCrashesAndAcceptedOutputIsFixedPoint) {
  const std::vector<std::string> texts = seeds();
  ASSERT_FALSE(texts.empty());
  Mutator mutator(20240307);
  int accepted = 0;
  constexpr int kRuns = 8000;
  for (int run = 0; run < kRuns; ++run) {
    const std::string input = mutator.mutate(texts[static_cast<size_t>(run) % texts.size()]);
    const Result<std::string> once = format(input);
    if (!once) {
      const std::string& m = once.error().message();
      ASSERT_TRUE(!m.empty() && m.find(": ") != std::string::npos) << m;
      continue;
    }
    ++accepted;
    const Result<std::string> twice = format(*once);
    ASSERT_TRUE(twice.has_value()) << "run " << run << ": " << twice.error().message() << "\ninput:\n"
                                   << input << "\nfirst output:\n"
                                   << *once;
    ASSERT_EQ(*twice, *once) << "run " << run << "\ninput:\n" << input;
  }
  // Most mutations break the text, but enough survive to check something.
  EXPECT_GT(accepted, kRuns / 20);
}

}  // namespace
}  // namespace vask::goformat
