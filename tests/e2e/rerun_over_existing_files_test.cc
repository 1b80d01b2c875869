// Reruns over files that an earlier run wrote, where replacing a file must
// act on it as rewriting it would: a file path within a few bytes of
// PATH_MAX, and files with a second hard link outside the tree.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/e2e/output_tree.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

const std::string kFirstSchema =
    "CREATE TABLE users (\n"
    "  id int\n"
    ");\n";

// Adds columns to users: its file grows.
const std::string kGrownUsers =
    "CREATE TABLE users (\n"
    "  id int,\n"
    "  email varchar(255) NOT NULL,\n"
    "  display_name varchar(100) NOT NULL DEFAULT '',\n"
    "  created_at timestamp NOT NULL\n"
    ");\n";

// And tables after it: the registry grows too; their small files are new.
const std::string kSecondSchema = kGrownUsers +
                                  "CREATE TABLE orders (\n  id int\n);\n"
                                  "CREATE TABLE order_items (\n  id int\n);\n"
                                  "CREATE TABLE categories (\n  id int\n);\n"
                                  "CREATE TABLE products (\n  id int\n);\n";

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The names in the directory open as dirFd.
std::set<std::string> entriesAt(int dirFd) {
  std::set<std::string> names;
  DIR* d = ::fdopendir(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    if (std::string n = e->d_name; n != "." && n != "..") names.insert(n);
  }
  ::closedir(d);
  return names;
}

std::string readAt(int dirFd, const std::string& name) {
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<cannot open " + name + ">";
  std::string content;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) content.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return content;
}

mode_t modeAt(int dirFd, const std::string& name) {
  struct stat st = {};
  EXPECT_EQ(::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0) << name;
  return st.st_mode & 07777;
}

std::set<std::string> entriesOf(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fsys::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// Removes the directory name below dirFd with everything in it, one
// element at a time, so that depth is no limit.
void removeTreeAt(int dirFd, const std::string& name) {
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    for (const std::string& entry : entriesAt(fd)) {
      if (::unlinkat(fd, entry.c_str(), 0) != 0) removeTreeAt(fd, entry);
    }
    ::close(fd);
  }
  ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

// An output directory given to -o as a relative path of sixteen 250-byte
// names and one of lastLength bytes; the longest file of a run,
// OUTDIR/user/users.go, is 14 bytes longer.
std::vector<std::string> longOutDir(size_t lastLength) {
  std::vector<std::string> names;
  for (char c = 'a'; names.size() < 16; ++c) names.emplace_back(250, c);
  names.emplace_back(lastLength, 'z');
  return names;
}

// The directory below the working directory that names lead to, opened
// one element at a time; -1 when an element is missing.
int openBelow(const std::string& workDir, const std::vector<std::string>& names) {
  int fd = ::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& name : names) {
    if (fd < 0) break;
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  return fd;
}

TEST(RerunOverExistingFiles, FilePathsNearPathMaxAreReplaced) {
  const mode_t fileMode = 0644 & ~currentUmask();
  struct Case {
    size_t lastLength;
    size_t longestPath;  // the length of OUTDIR/user/users.go
    // users.go is made a relative symbolic link, after the first run, to a
    // file in the working directory; joined to the link's directory, its
    // target is longer than PATH_MAX.
    bool linkedOut;
  };
  for (const Case c : {Case{55, 4085, false}, Case{65, PATH_MAX - 1, false}, Case{65, PATH_MAX - 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.longestPath << (c.linkedOut ? ", linked out" : ""));
    TempDir scratch;
    const std::string work = scratch.join("work");
    fsys::create_directories(work);
    const std::vector<std::string> names = longOutDir(c.lastLength);
    std::string outDir;
    for (const std::string& name : names) outDir += (outDir.empty() ? "" : "/") + name;
    ASSERT_EQ(outDir.size() + std::string("/user/users.go").size(), c.longestPath);

    const std::string outside = std::string(100, 'u') + ".go";
    std::string linkText;
    for (size_t i = 0; i < names.size() + 1; ++i) linkText += "../";
    linkText += outside;
    for (const std::string* schema : {&kFirstSchema, &kGrownUsers}) {
      if (schema == &kGrownUsers && c.linkedOut) {
        const int userDir = openBelow(work, {names.begin(), names.end()});
        ASSERT_GE(userDir, 0);
        const int user = ::openat(userDir, "user", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(userDir);
        ASSERT_GE(user, 0);
        ASSERT_EQ(::unlinkat(user, "users.go", 0), 0);
        ASSERT_EQ(::symlinkat(linkText.c_str(), user, "users.go"), 0);
        ::close(user);
        ASSERT_GT(c.longestPath - std::string("users.go").size() + linkText.size(), static_cast<size_t>(PATH_MAX));
        scratch.writeFile("work/" + outside, "earlier, outside\n");
      }
      scratch.writeFile("schema.sql", *schema);
      const RunResult r = runVask({"-o", outDir, "../schema.sql"}, work);
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "");
    }

    // Every file holds what the second run writes into a short directory
    // of the same name, and nothing else is there.
    const std::string reference = scratch.join("reference");
    fsys::create_directories(reference);
    ASSERT_EQ(runVask({"-o", names.back(), "../schema.sql"}, reference).status, 0);
    const int out = openBelow(work, names);
    ASSERT_GE(out, 0);
    std::set<std::string> expected;
    for (const auto& e : fsys::directory_iterator(reference + "/" + names.back()))
      expected.insert(e.path().filename());
    EXPECT_EQ(entriesAt(out), expected);
    const int userDir = ::openat(out, "user", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(userDir, 0);
    EXPECT_EQ(entriesAt(userDir), std::set<std::string>{"users.go"});
    EXPECT_EQ(withoutTimestamps(readAt(userDir, "users.go")),
              withoutTimestamps(readFile(reference + "/" + names.back() + "/user/users.go")));
    struct stat link = {};
    EXPECT_EQ(::fstatat(userDir, "users.go", &link, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(S_ISLNK(link.st_mode), c.linkedOut);
    std::set<std::string> workEntries{names.front()};
    if (c.linkedOut) workEntries.insert(outside);
    EXPECT_EQ(entriesOf(work), workEntries);
    EXPECT_EQ(withoutTimestamps(readAt(out, "schema.go")),
              withoutTimestamps(readFile(reference + "/" + names.back() + "/schema.go")));
    EXPECT_EQ(modeAt(userDir, "users.go"), c.linkedOut ? 0777 : fileMode);  // a link has the bits 0777
    EXPECT_EQ(modeAt(out, "schema.go"), fileMode);
    ::close(userDir);
    ::close(out);

    const int workFd = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    removeTreeAt(workFd, names.front());
    ::close(workFd);
  }
}

// File paths around PATH_MAX, on a first run and on a rerun over files
// that are there: a path that the system takes is written; one that
// opening it whole would refuse fails as a plain rewrite fails, and
// nothing is written, although every name relative to its directory would
// be short enough.
TEST(RerunOverExistingFiles, FilePathsPastPathMaxFailAsOpeningThemFails) {
  const std::string earlierUsers = "// earlier users\npackage user\n";
  const std::string earlierRegistry = "// earlier registry\npackage db\n";
  for (size_t longestPath = PATH_MAX - 1; longestPath <= PATH_MAX + 4; ++longestPath) {
    const std::vector<std::string> names =
        longOutDir(longestPath - size_t{16} * 251 - std::string("/user/users.go").size());
    std::string outDir;
    for (const std::string& name : names) outDir += (outDir.empty() ? "" : "/") + name;
    const std::string usersPath = outDir + "/user/users.go";
    ASSERT_EQ(usersPath.size(), longestPath);
    const bool refused = longestPath >= PATH_MAX;
    for (const bool rerun : {false, true}) {
      SCOPED_TRACE(testing::Message() << longestPath << (rerun ? ", rerun" : ", first run"));
      TempDir scratch;
      const std::string work = scratch.join("work");
      fsys::create_directories(work);
      scratch.writeFile("schema.sql", kFirstSchema);
      if (rerun) {
        // The earlier tree, made one element at a time.
        int fd = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (const std::string& name : names) {
          ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
          const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
          ::close(fd);
          fd = next;
        }
        ASSERT_EQ(::mkdirat(fd, "user", 0755), 0);
        for (const auto& [name, content] :
             {std::pair{"user/users.go", earlierUsers}, {"schema.go", earlierRegistry}}) {
          const int file = ::openat(fd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          ASSERT_GE(file, 0) << name;
          ASSERT_EQ(::write(file, content.data(), content.size()), static_cast<ssize_t>(content.size()));
          ::close(file);
        }
        ::close(fd);
      }
      const RunResult r = runVask({"-o", outDir, "../schema.sql"}, work);
      EXPECT_EQ(r.signal, 0);
      EXPECT_EQ(r.status, refused ? 1 : 0);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, refused ? "Error: open " + usersPath + ": file name too long\n" : "");

      const int out = openBelow(work, names);
      ASSERT_GE(out, 0);
      const int userDir = ::openat(out, "user", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(userDir, 0);
      if (refused) {
        // Nothing written: the earlier files as they were, or none.
        EXPECT_EQ(entriesAt(userDir), rerun ? std::set<std::string>{"users.go"} : std::set<std::string>{});
        EXPECT_EQ(entriesAt(out),
                  rerun ? (std::set<std::string>{"schema.go", "user"}) : std::set<std::string>{"user"});
        if (rerun) {
          EXPECT_EQ(readAt(userDir, "users.go"), earlierUsers);
          EXPECT_EQ(readAt(out, "schema.go"), earlierRegistry);
        }
      } else {
        EXPECT_EQ(entriesAt(userDir), std::set<std::string>{"users.go"});
        EXPECT_EQ(entriesAt(out), (std::set<std::string>{"schema.go", "user"}));
        EXPECT_NE(readAt(userDir, "users.go"), earlierUsers);
        EXPECT_NE(readAt(userDir, "users.go").find("package user"), std::string::npos);
      }
      ::close(userDir);
      ::close(out);
      const int workFd = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      removeTreeAt(workFd, names.front());
      ::close(workFd);
    }
  }
}

struct Inode {
  dev_t dev = 0;
  ino_t ino = 0;
  nlink_t links = 0;
  mode_t mode = 0;
  bool operator==(const Inode&) const = default;
};

Inode inodeOf(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {st.st_dev, st.st_ino, st.st_nlink, st.st_mode & 07777};
}

size_t sizeOf(const std::string& path) { return static_cast<size_t>(fsys::file_size(path)); }

// An earlier run's users.go and schema.go each have a second link in
// keep/. A rerun writes through both links, or, when it fails, leaves both
// with the earlier content; either way no hidden copy stays behind.
TEST(RerunOverExistingFiles, HardLinkedFilesAreRewrittenThroughEveryLink) {
  // The sizes of the second run's files, from a run into a fresh directory.
  TempDir refScratch;
  refScratch.writeFile("schema.sql", kSecondSchema);
  ASSERT_EQ(runVask({"-o", "db", "schema.sql"}, refScratch.path()).status, 0);
  const std::string ref = refScratch.join("db");
  size_t largestNewTableFile = 0;
  for (const char* file :
       {"order/orders.go", "orderitem/order_items.go", "category/categories.go", "product/products.go"}) {
    largestNewTableFile = std::max(largestNewTableFile, sizeOf(ref + "/" + file));
  }

  struct Case {
    const char* name;
    bool usersWritten, registryWritten;
    const char* error;
  };
  const Case cases[] = {
      {"no limit", true, true, ""},
      {"a limit that the new users.go exceeds", false, false, "Error: write db/user/users.go: file too large\n"},
      {"a limit that only the new registry exceeds", true, false, "Error: write db/schema.go: file too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    const std::string work = scratch.join("work");
    scratch.writeFile("schema.sql", kFirstSchema);
    fsys::create_directories(work + "/keep");
    ASSERT_EQ(runVask({"-o", "db", "../schema.sql"}, work).status, 0);
    const std::string users = work + "/db/user/users.go", registry = work + "/db/schema.go";
    fsys::create_hard_link(users, work + "/keep/users.go");
    fsys::create_hard_link(registry, work + "/keep/schema.go");
    ASSERT_EQ(::chmod(users.c_str(), 0640), 0);  // bits of its own, which the rerun keeps
    const std::string usersBefore = readFile(users), registryBefore = readFile(registry);
    const Inode usersInode = inodeOf(users), registryInode = inodeOf(registry);
    ASSERT_EQ(usersInode.links, 2u);

    // The limit lets through every file written before the one that must
    // fail, and each earlier content (the copies are as large).
    Invocation inv;
    inv.args = {"-o", "db", "../schema.sql"};
    inv.workDir = work;
    if (!c.usersWritten) {
      inv.fileSizeLimit = static_cast<long>(usersBefore.size());
      ASSERT_LT(usersBefore.size(), sizeOf(ref + "/user/users.go"));
    } else if (!c.registryWritten) {
      inv.fileSizeLimit =
          static_cast<long>(std::max({sizeOf(ref + "/user/users.go"), largestNewTableFile, registryBefore.size()}));
      ASSERT_LT(static_cast<size_t>(inv.fileSizeLimit), sizeOf(ref + "/schema.go"));
    }
    scratch.writeFile("schema.sql", kSecondSchema);
    const RunResult r = runVask(inv);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, *c.error ? 1 : 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.error);

    const std::string usersNew = withoutTimestamps(readFile(ref + "/user/users.go"));
    const std::string registryNew = withoutTimestamps(readFile(ref + "/schema.go"));
    for (const std::string& link : {users, work + "/keep/users.go"}) {
      SCOPED_TRACE(link);
      EXPECT_EQ(inodeOf(link), usersInode);
      if (c.usersWritten) {
        EXPECT_EQ(withoutTimestamps(readFile(link)), usersNew);
      } else {
        EXPECT_EQ(readFile(link), usersBefore);
      }
    }
    for (const std::string& link : {registry, work + "/keep/schema.go"}) {
      SCOPED_TRACE(link);
      EXPECT_EQ(inodeOf(link), registryInode);
      if (c.registryWritten) {
        EXPECT_EQ(withoutTimestamps(readFile(link)), registryNew);
      } else {
        EXPECT_EQ(readFile(link), registryBefore);
      }
    }
    EXPECT_EQ(entriesOf(work + "/keep"), (std::set<std::string>{"schema.go", "users.go"}));
    EXPECT_EQ(entriesOf(work + "/db/user"), std::set<std::string>{"users.go"});
    std::set<std::string> dbEntries = entriesOf(ref);
    if (!c.usersWritten) dbEntries = {"schema.go", "user"};
    EXPECT_EQ(entriesOf(work + "/db"), dbEntries);
  }
}

}  // namespace
}  // namespace vask::e2e
