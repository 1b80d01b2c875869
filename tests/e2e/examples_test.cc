// The generated trees committed under examples/ are what vask writes today:
// each example is regenerated into a scratch directory and compared file by
// file, the header lines' times aside. The committed tree's bits come from
// the checkout and the umask of whoever made it, so only its entries are
// compared; the regenerated tree's bits are compared with what vask requests
// less the mask that the run is given.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/output_tree.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

TEST(Examples, CommittedTreesMatchARegeneration) {
  const fsys::path examples = fsys::path(VASK_SOURCE_DIR) / "examples";
  size_t checked = 0;
  for (const auto& example : fsys::directory_iterator(examples)) {
    if (!fsys::exists(example.path() / "schema.sql")) continue;
    SCOPED_TRACE(example.path().string() + " (run scripts/regenerate-examples after a deliberate change)");
    ++checked;
    TempDir dir;
    fsys::copy_file(example.path() / "schema.sql", dir.join("schema.sql"));
    Invocation inv;
    inv.args = {"-o", "./db", "./schema.sql"};
    inv.workDir = dir.path();
    inv.umask = 022;
    const RunResult r = runVask(inv);
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string committed = (example.path() / "db").string();
    ASSERT_EQ(listTree(dir.join("db")), withModes(listTree(committed), 0755, 0644));
    for (const auto& entry : fsys::recursive_directory_iterator(committed)) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = fsys::relative(entry.path(), committed).string();
      EXPECT_EQ(withoutVersionAndTime(readFile(dir.join("db/" + relative))),
                withoutVersionAndTime(readFile(entry.path().string())))
          << relative;
    }
  }
  EXPECT_GE(checked, 2u);
}

}  // namespace
}  // namespace vask::e2e
