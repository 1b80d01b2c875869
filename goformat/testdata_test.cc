// Runs every case of testdata/, testdata/errors/ and testdata/recovery/:
// real gofmt results, NAME.in with either the formatted NAME.out or gofmt's
// complete error message in NAME.err. Where Go on Windows words the message
// otherwise (file names of line directives, cleaned by Windows rules), the
// Windows build expects testdata/windows/NAME.err instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "goformat/format.h"

namespace vask::goformat {
namespace {

namespace fs = std::filesystem;

const fs::path kTestdata = "testdata";
// Cases are named DIR/NAME, DIR one of these.
const char* const kCaseDirs[] = {"", "errors", "recovery"};
#ifdef _WIN32
const bool kWindows = true;
#else
const bool kWindows = false;
#endif

// The message that gofmt gives for the case on this system.
fs::path errorFile(const std::string& name) {
  const fs::path windows = kTestdata / "windows" / (name + ".err");
  return kWindows && fs::exists(windows) ? windows : kTestdata / (name + ".err");
}

// Where the formatter knowingly differs from gofmt: an error instead of
// gofmt's output, with the error expected for the input and for gofmt's
// output (empty when that output is accepted, and formats to itself).
struct Refusal {
  std::string input;
  std::string output;
};
const std::map<std::string, Refusal> kRefusedByDesign = {
    // gofmt sorts grouped imports; this formatter refuses them.
    {"pkg-injected-import-group",
     {"3:13: grouped import declarations are not supported", "5:1: grouped import declarations are not supported"}},
    // gofmt turns `` and '' in a doc comment into typographic quotes.
    {"probe-doc-comment-quotes", {"1:1: doc comments that gofmt would reformat are not supported", ""}},
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the cases, all of them or those with an output, as paths
// below testdata/ without the extension.
std::vector<std::string> caseNames(const std::string& extension) {
  std::vector<std::string> names;
  for (const char* dir : kCaseDirs) {
    for (const auto& entry : fs::directory_iterator(kTestdata / dir)) {
      if (entry.path().extension() != extension) continue;
      names.push_back((fs::path(dir) / entry.path().stem()).generic_string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
  std::string id = info.param;
  const auto separator = [](char c) { return c == '-' || c == '/'; };
  std::replace_if(id.begin(), id.end(), separator, '_');
  return id;
}

// gofmt's message as recorded, without the line feed after it.
std::string recordedError(std::string message) {
  if (!message.empty() && message.back() == '\n') message.pop_back();
  return message;
}

class TestdataCase : public testing::TestWithParam<std::string> {};

TEST_P(TestdataCase, FormatsLikeGofmt) {
  const std::string& name = GetParam();
  const std::string input = readFile(kTestdata / (name + ".in"));
  const Result<std::string> got = format(input);

  if (auto refused = kRefusedByDesign.find(name); refused != kRefusedByDesign.end()) {
    ASSERT_FALSE(got.has_value()) << *got;
    EXPECT_EQ(got.error().message(), refused->second.input);
    return;
  }
  if (fs::exists(kTestdata / (name + ".out"))) {
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(*got, readFile(kTestdata / (name + ".out")));
  } else {
    ASSERT_FALSE(got.has_value()) << *got;
    EXPECT_EQ(got.error().message(), recordedError(readFile(errorFile(name))));
  }
}

class TestdataOutput : public testing::TestWithParam<std::string> {};

// gofmt's output is formatted already: formatting it again changes nothing.
TEST_P(TestdataOutput, IsFixedPoint) {
  const std::string formatted = readFile(kTestdata / (GetParam() + ".out"));
  const Result<std::string> again = format(formatted);
  if (auto refused = kRefusedByDesign.find(GetParam());
      refused != kRefusedByDesign.end() && !refused->second.output.empty()) {
    ASSERT_FALSE(again.has_value()) << "refused input, accepted output";
    EXPECT_EQ(again.error().message(), refused->second.output);
    return;
  }
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(*again, formatted);
}

INSTANTIATE_TEST_SUITE_P(Gofmt, TestdataCase, testing::ValuesIn(caseNames(".in")), testName);
INSTANTIATE_TEST_SUITE_P(Gofmt, TestdataOutput, testing::ValuesIn(caseNames(".out")), testName);

}  // namespace
}  // namespace vask::goformat
