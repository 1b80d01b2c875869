// Runs on vfat mounted through FUSE (fusefat), as a memory card or a USB
// stick is mounted without the kernel's driver: a file system that answers
// chmod with ENOSYS and has neither hard links nor unnamed files. Root
// mounts a small image of its own; anyone else, or a machine without FUSE
// or the tools, skips and says why.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/e2e/output_tree.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

const std::string kSchema =
    "CREATE TABLE users (\n"
    "  id int\n"
    ");\n";

// Another type of the column: users.go keeps its length, its text changes.
const std::string kRetypedSchema =
    "CREATE TABLE users (\n"
    "  id oid\n"
    ");\n";

// A column more, and a table more: users.go grows, schema.go is replaced,
// orders.go is new.
const std::string kGrownSchema =
    "CREATE TABLE users (\n"
    "  id int,\n"
    "  email text NOT NULL\n"
    ");\n"
    "CREATE TABLE orders (\n"
    "  id int\n"
    ");\n";

// The text in single quotes for the shell.
std::string shellQuoted(const std::string& text) {
  std::string q = "'";
  for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Every entry below root, hidden ones included, by path.
std::set<std::string> entriesBelow(const std::string& root) {
  std::set<std::string> names;
  for (const auto& e : fsys::recursive_directory_iterator(root)) names.insert(e.path().lexically_relative(root));
  return names;
}

// The image mounted at mnt while it lives.
class FuseMount {
 public:
  FuseMount(const std::string& image, const std::string& mnt) : mnt_(mnt) {
    mounted_ =
        std::system(("fusefat -o rw+ " + shellQuoted(image) + " " + shellQuoted(mnt) + " >/dev/null 2>&1").c_str()) ==
        0;
  }
  ~FuseMount() {
    // A failed unmount leaves the mount for the system to clean up; the
    // test has said what it found by then.
    if (mounted_ && std::system(("umount " + shellQuoted(mnt_)).c_str()) != 0) return;
  }
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string mnt_;
  bool mounted_ = false;
};

// A first run and reruns, each as a plain rewrite would do it: status 0,
// no word, every file written with its new text, nothing else left in the
// tree. The reruns rewrite users.go with a text of the same length, a
// longer one and a shorter one, and add a file.
TEST(VfatThroughFuse, FirstRunAndRerunsWriteEveryFileAndNothingElse) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount through FUSE";
  if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here";
  if (!onPath("fusefat") || !onPath("mkfs.vfat")) {
    GTEST_SKIP() << "needs fusefat and mkfs.vfat (scripts/install-deps filesystems)";
  }
  TempDir scratch;
  const std::string image = scratch.join("fat.img"), mnt = scratch.join("mnt");
  fsys::create_directories(mnt);
  ASSERT_EQ(std::system(("mkfs.vfat -C " + shellQuoted(image) + " 8192 >/dev/null").c_str()), 0);
  const FuseMount mount(image, mnt);
  if (!mount.mounted()) GTEST_SKIP() << "fusefat cannot mount here";
  // What makes this file system the case: chmod is not there at all.
  scratch.writeFile("mnt/probe", "");
  errno = 0;
  EXPECT_NE(::chmod((mnt + "/probe").c_str(), 0600), 0);
  EXPECT_EQ(errno, ENOSYS);
  fsys::remove(mnt + "/probe");

  const std::set<std::string> firstTree{"out", "out/schema.go", "out/user", "out/user/users.go"};
  const std::set<std::string> grownTree{"out",       "out/schema.go",      "out/user", "out/user/users.go",
                                        "out/order", "out/order/orders.go"};
  struct Step {
    const char* name;
    const std::string* schema;
    const std::set<std::string>* tree;
    const char* usersHas;  // a line of the new users.go
    const char* usersHasNot;
  };
  const Step steps[] = {
      {"first run", &kSchema, &firstTree, "db type \"int\"", "Email"},
      {"rerun, a text of the same length", &kRetypedSchema, &firstTree, "db type \"oid\"", "db type \"int\""},
      {"rerun, a longer text and a new file", &kGrownSchema, &grownTree, "Email", "db type \"oid\""},
      {"rerun, a shorter text", &kSchema, &grownTree, "db type \"int\"", "Email"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    scratch.writeFile("schema.sql", *step.schema);
    const RunResult r = runVask({"-o", "out", "../schema.sql"}, mnt);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(entriesBelow(mnt), *step.tree);
    const std::string users = readFile(mnt + "/out/user/users.go");
    EXPECT_NE(withoutTimestamps(users).find("package user\n"), std::string::npos) << users;
    EXPECT_NE(users.find(step.usersHas), std::string::npos) << users;
    EXPECT_EQ(users.find(step.usersHasNot), std::string::npos) << users;
  }
}

}  // namespace
}  // namespace vask::e2e
