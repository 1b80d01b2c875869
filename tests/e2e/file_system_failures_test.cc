// Real file-system refusals met by the binary, with no fault injected:
// read-only directories and files in the output tree, run as a user whom
// permissions bind; and a closed standard output.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/e2e/gofmt_check.h"
#include "tests/e2e/os_error_text.h"
#include "tests/e2e/output_tree.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"
#ifndef _WIN32
#include "tests/e2e/unprivileged_run.h"
#endif

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

const std::string kSchema =
    "CREATE TABLE users (\n"
    "  id int\n"
    ");\n";

#ifdef _WIN32
TEST(FileSystemFailures, ReadOnlyPartsOfTheTreeEndTheRunOrAreWrittenInPlace) {
  GTEST_SKIP() << "runs vask as uid 65534 against mode bits of directories and files; Windows has neither, and "
                  "its read-only attribute (which does not guard a directory) is tested by base/fs_windows_test.cc";
}
#else

void setMode(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

// The work directory, and for root everything in it, belongs to the user
// who runs vask; the scratch directory above it must let that user through.
void handOver(const TempDir& scratch, const std::string& work) {
  if (!dropsPrivileges()) return;
  setMode(scratch.path(), 0711);
  ASSERT_EQ(::chown(work.c_str(), kNobody, kNobody), 0);
  for (const auto& e : fsys::recursive_directory_iterator(work)) {
    ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
  }
}

// Gives the owner write access everywhere again, so that the scratch
// directory can be removed by a user whom permissions bind.
void unlock(const std::string& work) {
  setMode(work, 0755);
  for (const auto& e : fsys::recursive_directory_iterator(work)) {
    if (!e.is_symlink()) fsys::permissions(e.path(), fsys::perms::owner_write, fsys::perm_options::add);
  }
}

struct Case {
  const char* name;
  bool earlierRun;       // the tree holds the files of an earlier run first
  const char* outDir;    // as given to -o
  const char* readOnly;  // made read-only (0555 for a directory, 0444 for a file)
  const char* error;     // the message after "Error: ", or "" for a run that succeeds
  const char* listing;   // listTree of the work directory afterwards
};

TEST(FileSystemFailures, ReadOnlyPartsOfTheTreeEndTheRunOrAreWrittenInPlace) {
  ::umask(022);
  const UnprivilegedRunner runner;
  ASSERT_TRUE(runner.ready());
  const Case cases[] = {
      {"read-only output directory, new table", false, "db", "db", "open db/user/users.go: no such file or directory",
       "d 0555 db\n"},
      // Files that may be written are rewritten in place where their
      // directory takes no new file, as opening them with truncation would.
      {"read-only output directory over an earlier run", true, "db", "db", "",
       "d 0555 db\nf 0644 db/schema.go\nd 0755 db/user\nf 0644 db/user/users.go\n"},
      {"read-only table directory", true, "db", "db/user", "",
       "d 0755 db\nf 0644 db/schema.go\nd 0555 db/user\nf 0644 db/user/users.go\n"},
      {"read-only column constants file", true, "db", "db/user/users.go", "open db/user/users.go: permission denied",
       "d 0755 db\nf 0644 db/schema.go\nd 0755 db/user\nf 0444 db/user/users.go\n"},
      {"read-only registry file", true, "db", "db/schema.go", "open db/schema.go: permission denied",
       "d 0755 db\nf 0444 db/schema.go\nd 0755 db/user\nf 0644 db/user/users.go\n"},
      {"read-only parent of a missing output directory", false, "ro/db", "ro", "mkdir ro/db: permission denied",
       "d 0555 ro\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch(runner.place());
    const std::string work = scratch.join("work");
    scratch.writeFile("schema.sql", kSchema);
    fsys::create_directories(work);
    if (!c.earlierRun) fsys::create_directories(fsys::path(work) / c.readOnly);
    handOver(scratch, work);
    const std::vector<std::string> args{"-o", c.outDir, "../schema.sql"};
    if (c.earlierRun) {
      const RunResult first = runner.run(args, work, scratch.path());
      ASSERT_EQ(first.status, 0) << first.err;
      // This runner bypasses runVask, which checks the files of every
      // successful run.
      expectGofmtClean((fsys::path(work) / c.outDir).string());
    }
    const std::string readOnly = (fsys::path(work) / c.readOnly).string();
    setMode(readOnly, fsys::is_regular_file(readOnly) ? 0444 : 0555);
    const std::string before = listTree(work);
    std::map<std::string, std::string> earlier;
    for (const auto& e : fsys::recursive_directory_iterator(work)) {
      if (e.is_regular_file()) earlier[e.path().string()] = readFile(e.path().string());
    }

    const RunResult r = runner.run(args, work, scratch.path());
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(listTree(work), c.listing) << "before:\n" << before;
    if (*c.error == '\0') {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      expectGofmtClean((fsys::path(work) / c.outDir).string());
      unlock(work);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: " + std::string(c.error) + "\n");
    for (const auto& [path, content] : earlier) {
      // A file that the run may replace is replaced whole; every other is
      // as it was.
      const std::string now = readFile(path);
      if (now != content) {
        EXPECT_TRUE(path.ends_with("users.go") && std::string_view(c.error).find("schema.go") != std::string::npos)
            << path;
        EXPECT_EQ(withoutTimestamps(now), withoutTimestamps(content)) << path;
      }
    }
    unlock(work);
  }
}

#endif

// A closed standard output loses only what would have been written there:
// the run and its files, and the error line on standard error, stay.
TEST(FileSystemFailures, ClosedStandardOutput) {
  TempDir dir;
  dir.writeFile("schema.sql", kSchema);
  Invocation inv;
  inv.workDir = dir.path();
  inv.out = Stream::Closed;
  inv.umask = 022;  // the bits listed below are those requested, less 022
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-version"}, {}, {"-o", "db", "schema.sql"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    inv.args = args;
    const RunResult r = runVask(inv);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(listTree(dir.join("db")), "f 0644 schema.go\nd 0755 user\nf 0644 user/users.go\n");

  inv.args = {"-o", "db", "missing.sql"};
  const RunResult r = runVask(inv);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: " + pathErrorText("open", "missing.sql", OsFailure::NoSuchFile) + "\n");
}

}  // namespace
}  // namespace vask::e2e
