// The README's "When a run fails" section shows pieces of schema text and
// what vask prints for them. Each piece is run through the binary here, so
// that the section stays true; the man page must show the same messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/output_tree.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

struct Example {
  std::string schema;
  std::string message;  // the line printed on standard error; empty: none
};

// The examples of the section: every ```sql block, with the plain ``` block
// right behind it as its message, or no message when prose follows.
std::vector<Example> readmeExamples() {
  const std::vector<std::string> lines = linesOf(readFile(std::string(VASK_SOURCE_DIR) + "/README.md"));
  std::vector<Example> examples;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("## ")) inSection = lines[i] == "## When a run fails";
    if (!inSection || lines[i] != "```sql") continue;
    Example e;
    for (++i; i < lines.size() && lines[i] != "```"; ++i) e.schema += lines[i] + "\n";
    size_t next = i + 1;
    while (next < lines.size() && lines[next].empty()) ++next;
    if (next + 2 < lines.size() && lines[next] == "```") {
      e.message = lines[next + 1];
      i = next + 2;
    }
    examples.push_back(e);
  }
  return examples;
}

TEST(ReadmeFailures, EachExamplePrintsWhatTheReadmeShows) {
  const std::vector<Example> examples = readmeExamples();
  size_t errors = 0;
  for (const Example& e : examples) {
    SCOPED_TRACE(e.schema);
    TempDir dir;
    dir.writeFile("schema.sql", e.schema);
    const RunResult r = runVask({"-o", "./db", "./schema.sql"}, dir.path());
    EXPECT_EQ(r.out, "");
    if (!e.message.empty()) {
      ++errors;
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, e.message + "\n");
      continue;
    }
    // The silent cases: a registry with no descriptor, and nothing else.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> files;
    for (const auto& entry : fsys::recursive_directory_iterator(dir.join("db")))
      if (entry.is_regular_file()) files.push_back(fsys::relative(entry.path(), dir.join("db")).string());
    EXPECT_EQ(files, std::vector<std::string>{"schema.go"});
    EXPECT_NE(readFile(dir.join("db/schema.go")).find("\nvar ()\n"), std::string::npos) << "descriptors written";
  }
  EXPECT_GE(errors, 3u);
  EXPECT_GE(examples.size(), 5u);
}

TEST(ReadmeFailures, TheManPageShowsTheSameMessages) {
  std::string man = readFile(std::string(VASK_SOURCE_DIR) + "/man/vask.1");
  for (const auto& [escaped, plain] : {std::pair{"\\(aq", "'"}, std::pair{"\\-", "-"}}) {
    for (size_t at = man.find(escaped); at != std::string::npos; at = man.find(escaped, at + 1))
      man.replace(at, std::string_view(escaped).size(), plain);
  }
  for (const Example& e : readmeExamples()) {
    if (e.message.empty()) continue;
    EXPECT_NE(man.find("\n" + e.message + "\n"), std::string::npos) << e.message;
  }
}

}  // namespace
}  // namespace vask::e2e
