// Replays every seed and every input that fuzzing once found at fault
// through the fuzz properties, so that the regular suite keeps them without
// fuzzing. Runs from the fuzz directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fs.h"
#include "fuzz/checks/checks.h"

namespace vask::fuzz {
namespace {

namespace stdfs = std::filesystem;

std::vector<stdfs::path> filesIn(const stdfs::path& dir) {
  std::vector<stdfs::path> files;
  if (!stdfs::is_directory(dir)) return files;
  for (const auto& entry : stdfs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The seed corpus must exist; regressions are there once fuzzing has found
// something for the target.
void replay(const std::string& target, std::string (*violation)(std::string_view)) {
  const std::vector<stdfs::path> seeds = filesIn("corpus/" + target);
  EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << target;
  std::vector<stdfs::path> inputs = seeds;
  for (const stdfs::path& p : filesIn("regressions/" + target)) inputs.push_back(p);
  for (const stdfs::path& p : inputs) {
    const vask::Result<std::string> input = vask::fs::readFile(p.string());
    ASSERT_TRUE(input) << input.error().message();
    EXPECT_EQ(violation(*input), "") << p.string();
  }
}

TEST(FuzzReplay, Reader) { replay("reader", readerViolation); }
TEST(FuzzReplay, Formatter) { replay("formatter", formatterViolation); }
TEST(FuzzReplay, Quote) { replay("quote", quoteViolation); }
TEST(FuzzReplay, Run) { replay("run", runViolation); }

}  // namespace
}  // namespace vask::fuzz
