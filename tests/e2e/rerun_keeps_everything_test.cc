// Reruns over an earlier tree set up as users and containers set trees up:
// other owners, directories that take no new file, chattr, bind mounts, a
// full file system, extended attributes and ACLs, and links that lead
// elsewhere. Each run must succeed or fail exactly as opening each file with
// truncation and writing it would, with everything such a rewrite keeps
// still there and nothing of the run's own left anywhere. Cases whose set-up
// this machine does not allow (no root, no chattr, no mount) say so and are
// skipped; the support is tried, not assumed.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <linux/fs.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "base/fs_platform_posix.h"
#include "tests/e2e/output_tree.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"
#include "tests/e2e/unprivileged_run.h"

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

const std::string kSchema =
    "CREATE TABLE users (\n"
    "  id int,\n"
    "  email text\n"
    ");\n";

// What a rewrite keeps of a file, read through links as opening it reads.
struct Facts {
  std::string content;
  dev_t dev = 0;
  ino_t ino = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  std::map<std::string, std::string> xattrs;  // user.*, security.*, the ACL
};

Facts factsOf(const std::string& path) {
  Facts f;
  struct stat st = {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  f.content = readFile(path);
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.uid = st.st_uid;
  f.gid = st.st_gid;
  f.mode = st.st_mode & 07777;
  char names[4096];
  const ssize_t n = ::listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; n > 0 && at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t len = ::getxattr(path.c_str(), names + at, value, sizeof value);
    if (len >= 0) f.xattrs[names + at] = std::string(value, static_cast<size_t>(len));
  }
  return f;
}

// Every path below root, links not followed.
std::set<std::string> entriesBelow(const std::string& root) {
  std::set<std::string> paths;
  std::error_code error;
  for (auto it = fsys::recursive_directory_iterator(root, error);
       !error && it != fsys::recursive_directory_iterator(); it.increment(error)) {
    paths.insert(it->path().lexically_relative(root).string());
  }
  return paths;
}

// The POSIX ACL of a file with the bits 0644 that also lets uid 65534 read
// it, as the kernel's system.posix_acl_access attribute holds it.
std::string aclValue() {
  std::string v;
  auto u32 = [&](uint32_t x) {
    for (int i = 0; i < 4; ++i) v += static_cast<char>((x >> (8 * i)) & 0xff);
  };
  auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
    v += static_cast<char>(tag & 0xff);
    v += static_cast<char>(tag >> 8);
    v += static_cast<char>(perm & 0xff);
    v += static_cast<char>(perm >> 8);
    u32(id);
  };
  u32(2);                       // version
  entry(0x01, 6, 0xffffffffu);  // owner rw
  entry(0x02, 4, kNobody);      // uid 65534 r
  entry(0x04, 4, 0xffffffffu);  // group r
  entry(0x10, 4, 0xffffffffu);  // mask r
  entry(0x20, 4, 0xffffffffu);  // others r
  return v;
}

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Sets or clears an inode flag (FS_APPEND_FL, FS_IMMUTABLE_FL) as chattr does.
std::string setFlag(const std::string& path, int flag, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errnoText("open " + path);
  int flags = 0;
  std::string failure;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    failure = errnoText("chattr " + path);
  } else {
    flags = on ? flags | flag : flags & ~flag;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) failure = errnoText("chattr " + path);
  }
  ::close(fd);
  return failure;
}

// One case: the tree is the earlier run's out/ in work/, with a second
// directory keep/ beside it; set-up changes it and returns why the case
// cannot run here, or "".
struct Fixture {
  std::string work;                 // holds s.sql, out/, keep/
  std::vector<std::string> undo;    // paths whose chattr flags go at the end
  std::vector<std::string> mounts;  // unmounted at the end
  std::string out() const { return work + "/out"; }
  std::string users() const { return work + "/out/user/users.go"; }
  std::string registry() const { return work + "/out/schema.go"; }
};

enum class Inode { Kept, Replaced };

struct Case {
  const char* name;
  std::function<std::string(Fixture&)> setUp;
  bool unprivileged;  // run as uid 65534 (root drops to it)
  int status;
  const char* err;       // standard error, exactly
  const char* outHolds;  // standard output holds this ("" : is empty)
  // The two files afterwards: rewritten (new content), unchanged, or not
  // looked at (a path that leads to no regular file).
  enum Fate { New, Unchanged, Skip } usersFate, registryFate;
  Inode usersInode, registryInode;
};

// Why a case cannot be set up by anyone but root ("" for root).
std::string needsRoot(const std::string& toDo) { return ::geteuid() == 0 ? "" : "needs root " + toDo; }

// For anyone but root, every file of the tree is their own, and there is no
// second account to run as.
const char kAnotherOwner[] = "to give the tree an owner other than the user who runs vask";

std::string chownAll(const std::string& root, uid_t uid, gid_t gid, bool dirsToo) {
  for (const auto& e : fsys::recursive_directory_iterator(root)) {
    if (!dirsToo && e.symlink_status().type() == fsys::file_type::directory) continue;
    if (::lchown(e.path().c_str(), uid, gid) != 0) return errnoText("chown " + e.path().string());
  }
  return "";
}

std::string chmodIn(const std::string& root, mode_t dirMode, mode_t fileMode) {
  if (::chmod(root.c_str(), dirMode) != 0) return errnoText("chmod");
  for (const auto& e : fsys::recursive_directory_iterator(root)) {
    if (e.is_symlink()) continue;
    if (::chmod(e.path().c_str(), e.is_directory() ? dirMode : fileMode) != 0) return errnoText("chmod");
  }
  return "";
}

std::string flagCase(Fixture& f, const std::string& path, int flag) {
  if (std::string why = needsRoot("to set chattr +a or +i (CAP_LINUX_IMMUTABLE)"); !why.empty()) return why;
  // An append-only directory takes a new file but not its rename or
  // removal, so the flag must be known before anything is made there.
  if (!VASK_HAVE_STATX && flag == FS_APPEND_FL && fsys::is_directory(path)) {
    return "this build reads no inode attributes (no statx), so it cannot tell an append-only directory";
  }
  if (std::string why = setFlag(path, flag, true); !why.empty()) return "the file system takes no chattr: " + why;
  f.undo.push_back(path);
  return "";
}

std::string bindCase(Fixture& f) {
  if (std::string why = needsRoot("to bind-mount files"); !why.empty()) return why;
  for (const std::string& target : {f.users(), f.registry()}) {
    const std::string source = f.work + "/keep/" + fsys::path(target).filename().string();
    fsys::copy_file(target, source);
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return errnoText("no bind mounts here: mount --bind");
    }
    f.mounts.push_back(target);
  }
  return "";
}

std::string xattrCase(Fixture& f) {
  if (!VASK_HAVE_XATTR) {
    return "this build has no f*xattr calls and takes the system for one without extended attributes";
  }
  const std::string acl = aclValue();
  for (const std::string& path : {f.users(), f.registry()}) {
    if (::setxattr(path.c_str(), "user.vask.origin", "earlier", 7, 0) != 0) {
      return errnoText("no user extended attributes here");
    }
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
      return errnoText("no ACLs here");
    }
    // security.* is kept where the system stores it (no security module
    // claims the name); where it is refused, the rest still counts.
    (void)::setxattr(path.c_str(), "security.vask", "label", 5, 0);
  }
  return "";
}

std::string linkCase(Fixture& f, const std::string& target) {
  fsys::remove(f.users());
  fsys::create_symlink(target, f.users());
  return "";
}

TEST(RerunKeepsEverything, CasesAsOpeningWithTruncationWouldEndThem) {
  ::umask(022);
  const UnprivilegedRunner runner;
  ASSERT_TRUE(runner.ready());
  TempDir refScratch;
  refScratch.writeFile("s.sql", kSchema);
  ASSERT_EQ(runVask({"-o", "out", "s.sql"}, refScratch.path()).status, 0);
  const std::string newUsers = withoutTimestamps(readFile(refScratch.join("out/user/users.go")));
  const std::string newRegistry = withoutTimestamps(readFile(refScratch.join("out/schema.go")));

  using F = Case::Fate;
  const Case cases[] = {
      {"root over another user's tree, with bits of its own",
       [](Fixture& f) {
         if (std::string why = needsRoot(kAnotherOwner); !why.empty()) return why;
         if (std::string why = chmodIn(f.out(), 0750, 0640); !why.empty()) return why;
         return chownAll(f.out(), kNobody, kNobody, true);
       },
       false, 0, "", "", F::New, F::New, Inode::Replaced, Inode::Replaced},
      {"over files with user and security attributes and an ACL", xattrCase, false, 0, "", "", F::New, F::New,
       Inode::Replaced, Inode::Replaced},
      {"unprivileged, root's 0755 directories holding root's 0666 files",
       [](Fixture& f) {
         if (std::string why = needsRoot(kAnotherOwner); !why.empty()) return why;
         return chmodIn(f.out(), 0755, 0666);
       },
       true, 0, "", "", F::New, F::New, Inode::Kept, Inode::Kept},
      {"unprivileged, root's 0755 directories holding the user's own files",
       [](Fixture& f) {
         if (std::string why = needsRoot(kAnotherOwner); !why.empty()) return why;
         return chownAll(f.out(), kNobody, kNobody, false);
       },
       true, 0, "", "", F::New, F::New, Inode::Kept, Inode::Kept},
      {"unprivileged, sticky 1777 directories holding another user's 0666 files",
       [](Fixture& f) {
         if (std::string why = needsRoot(kAnotherOwner); !why.empty()) return why;
         return chmodIn(f.out(), 01777, 0666);
       },
       true, 0, "", "", F::New, F::New, Inode::Kept, Inode::Kept},
      {"unprivileged, 0777 directories holding root's 0666 files",
       [](Fixture& f) {
         if (std::string why = needsRoot(kAnotherOwner); !why.empty()) return why;
         return chmodIn(f.out(), 0777, 0666);
       },
       true, 0, "", "", F::New, F::New, Inode::Kept, Inode::Kept},
      // The one of these that a user can set up alone: a tree of their own
      // whose directories they made read-only.
      {"unprivileged, the user's own 0555 directories holding the user's own files",
       [](Fixture& f) {
         if (dropsPrivileges()) {
           if (std::string why = chownAll(f.out(), kNobody, kNobody, true); !why.empty()) return why;
         }
         return chmodIn(f.out(), 0555, 0644);
       },
       true, 0, "", "", F::New, F::New, Inode::Kept, Inode::Kept},
      {"chattr +i on the table directory", [](Fixture& f) { return flagCase(f, f.out() + "/user", FS_IMMUTABLE_FL); },
       false, 0, "", "", F::New, F::New, Inode::Kept, Inode::Replaced},
      {"chattr +a on the table directory", [](Fixture& f) { return flagCase(f, f.out() + "/user", FS_APPEND_FL); },
       false, 0, "", "", F::New, F::New, Inode::Kept, Inode::Replaced},
      {"chattr +i on the output directory", [](Fixture& f) { return flagCase(f, f.out(), FS_IMMUTABLE_FL); }, false,
       0, "", "", F::New, F::New, Inode::Replaced, Inode::Kept},
      {"chattr +a on the output directory", [](Fixture& f) { return flagCase(f, f.out(), FS_APPEND_FL); }, false, 0,
       "", "", F::New, F::New, Inode::Replaced, Inode::Kept},
      {"chattr +i on users.go", [](Fixture& f) { return flagCase(f, f.users(), FS_IMMUTABLE_FL); }, false, 1,
       "Error: open out/user/users.go: operation not permitted\n", "", F::Unchanged, F::Unchanged, Inode::Kept,
       Inode::Kept},
      {"chattr +a on schema.go", [](Fixture& f) { return flagCase(f, f.registry(), FS_APPEND_FL); }, false, 1,
       "Error: open out/schema.go: operation not permitted\n", "", F::New, F::Unchanged, Inode::Replaced,
       Inode::Kept},
      {"users.go and schema.go bind-mounted from keep/", bindCase, false, 0, "", "", F::New, F::New, Inode::Kept,
       Inode::Kept},
      {"users.go links to /dev/stdout", [](Fixture& f) { return linkCase(f, "/dev/stdout"); }, false, 0, "",
       "package user\n", F::Skip, F::New, Inode::Kept, Inode::Replaced},
      {"users.go links to /proc/self/fd/1", [](Fixture& f) { return linkCase(f, "/proc/self/fd/1"); }, false, 0, "",
       "package user\n", F::Skip, F::New, Inode::Kept, Inode::Replaced},
      {"a chain of 41 links",
       [](Fixture& f) {
         for (int i = 1; i <= 40; ++i)
           fsys::create_symlink("l" + std::to_string(i + 1), f.out() + "/user/l" + std::to_string(i));
         fsys::copy_file(f.users(), f.out() + "/user/l41");
         return linkCase(f, "l1");
       },
       false, 1, "Error: open out/user/users.go: too many levels of symbolic links\n", "", F::Skip, F::Unchanged,
       Inode::Kept, Inode::Kept},
      {"users.go links to a directory, tgt/",
       [](Fixture& f) {
         fsys::create_directories(f.out() + "/user/tgt");
         return linkCase(f, "tgt/");
       },
       false, 1, "Error: open out/user/users.go: is a directory\n", "", F::Skip, F::Unchanged, Inode::Kept,
       Inode::Kept},
      {"users.go links to a file as a directory, t.go/",
       [](Fixture& f) {
         fsys::copy_file(f.users(), f.out() + "/user/t.go");
         return linkCase(f, "t.go/");
       },
       false, 1, "Error: open out/user/users.go: is a directory\n", "", F::Skip, F::Unchanged, Inode::Kept,
       Inode::Kept},
  };
  size_t ran = 0;
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch(runner.place());
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0711), 0);
    Fixture f;
    f.work = scratch.join("work");
    scratch.writeFile("work/s.sql", kSchema);
    fsys::create_directories(f.work + "/keep");
    ASSERT_EQ(runVask({"-o", "out", "s.sql"}, f.work).status, 0);
    const std::string why = c.setUp(f);
    if (!why.empty()) {
      skipped += std::string("\n  ") + c.name + ": " + why;
      for (const std::string& m : f.mounts) ::umount2(m.c_str(), MNT_DETACH);
      for (const std::string& p : f.undo) (void)setFlag(p, FS_APPEND_FL | FS_IMMUTABLE_FL, false);
      continue;
    }
    ++ran;
    const bool usersLooked = c.usersFate != F::Skip;
    const Facts usersBefore = usersLooked ? factsOf(f.users()) : Facts{};
    const Facts registryBefore = factsOf(f.registry());
    const std::set<std::string> before = entriesBelow(f.work);
    if (std::string(c.name).find("attributes") != std::string::npos) {
      EXPECT_TRUE(usersBefore.xattrs.contains("user.vask.origin"));
      EXPECT_TRUE(usersBefore.xattrs.contains("system.posix_acl_access"));
    }

    const RunResult r = c.unprivileged ? runner.run({"-o", "out", "s.sql"}, f.work, scratch.path())
                                       : runVask({"-o", "out", "s.sql"}, f.work);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (*c.outHolds == '\0') {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(r.out.find(c.outHolds), std::string::npos) << r.out;
    }

    auto expectKept = [&](const std::string& path, const Facts& was, Case::Fate fate, Inode inode,
                          const std::string& newText) {
      SCOPED_TRACE(path);
      const Facts now = factsOf(path);
      if (fate == F::New) {
        EXPECT_EQ(withoutTimestamps(now.content), newText);
      } else {
        EXPECT_EQ(now.content, was.content);
      }
      EXPECT_EQ(now.ino == was.ino && now.dev == was.dev, inode == Inode::Kept);
      EXPECT_EQ(now.uid, was.uid);
      EXPECT_EQ(now.gid, was.gid);
      EXPECT_EQ(now.mode, was.mode);
      EXPECT_EQ(now.xattrs, was.xattrs);
    };
    if (usersLooked) expectKept(f.users(), usersBefore, c.usersFate, c.usersInode, newUsers);
    expectKept(f.registry(), registryBefore, c.registryFate, c.registryInode, newRegistry);
    if (!f.mounts.empty()) {
      // Through the mounts, the files in keep/ hold the new text.
      EXPECT_EQ(withoutTimestamps(readFile(f.work + "/keep/users.go")), newUsers);
    }
    for (const std::string& m : f.mounts) EXPECT_EQ(::umount2(m.c_str(), 0), 0) << m;
    for (const std::string& p : f.undo) EXPECT_EQ(setFlag(p, FS_APPEND_FL | FS_IMMUTABLE_FL, false), "");
    EXPECT_EQ(entriesBelow(f.work), before) << "a file of the run's own is left, or one is gone";
    (void)chmodIn(f.out(), 0755, 0644);
  }
  EXPECT_GT(ran, 0u);
  if (!skipped.empty()) std::cout << "cases that cannot run here:" << skipped << "\n";
}

// A file system that is full: the text of each file is no longer than the
// earlier one, so rewriting it in place needs no room, where a replacement
// needs room for a second copy. A small tmpfs is the full file system.
TEST(RerunKeepsEverything, FullFileSystemWhereTheNewTextFits) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  TempDir scratch;
  const std::string mnt = scratch.join("small");
  fsys::create_directories(mnt);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << errnoText("cannot mount a tmpfs here");
  }
  const std::string work = mnt + "/work";
  fsys::create_directories(work);
  std::ofstream(work + "/s.sql") << kSchema;
  ASSERT_EQ(runVask({"-o", "out", "s.sql"}, work).status, 0);
  const Facts usersBefore = factsOf(work + "/out/user/users.go");
  const Facts registryBefore = factsOf(work + "/out/schema.go");
  // Fill every block that is left.
  {
    const int fd = ::open((work + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }
  const std::set<std::string> before = entriesBelow(work);
  const RunResult r = runVask({"-o", "out", "s.sql"}, work);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(entriesBelow(work), before);
  const Facts usersAfter = factsOf(work + "/out/user/users.go");
  const Facts registryAfter = factsOf(work + "/out/schema.go");
  EXPECT_EQ(usersAfter.ino, usersBefore.ino);
  EXPECT_EQ(registryAfter.ino, registryBefore.ino);
  EXPECT_EQ(withoutTimestamps(usersAfter.content), withoutTimestamps(usersBefore.content));
  EXPECT_EQ(withoutTimestamps(registryAfter.content), withoutTimestamps(registryBefore.content));
  EXPECT_EQ(::umount2(mnt.c_str(), MNT_DETACH), 0);
}

// Whether a data limit of limit bytes makes a larger allocation fail here,
// asked of a child process of this program, which runs as vask does. It
// does not under QEMU's user-mode emulator, which ignores the guest's
// RLIMIT_DATA, and a sanitizer's allocator ends the process instead.
bool dataLimitMakesAllocationsFail(rlim_t limit) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_DATA, &rl) != 0) ::_exit(2);
    void* p = std::malloc(2 * limit);
    if (p != nullptr) std::memset(p, 1, 2 * limit);
    ::_exit(p == nullptr ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Memory that runs out ends the run with one line, and the earlier tree
// stays whole.
TEST(RerunKeepsEverything, MemoryThatRunsOutEndsTheRunWithOneLine) {
  constexpr rlim_t kLimit = 32u << 20;
  if (!dataLimitMakesAllocationsFail(kLimit)) {
    GTEST_SKIP() << "a data limit (RLIMIT_DATA) does not make allocations fail here: an emulator ignores it, "
                    "or a sanitizer's allocator reserves more and ends the process";
  }
  TempDir dir;
  dir.writeFile("s.sql", kSchema);
  ASSERT_EQ(runVask({"-o", "out", "s.sql"}, dir.path()).status, 0);
  const std::string usersBefore = readFile(dir.join("out/user/users.go"));
  const std::string registryBefore = readFile(dir.join("out/schema.go"));
  // A schema larger than the limit: reading it whole cannot succeed.
  std::string big = kSchema;
  while (big.size() < (48u << 20)) big += "-- " + std::string(1000, 'x') + "\n";
  dir.writeFile("s.sql", big);
  Invocation inv;
  inv.args = {"-o", "out", "s.sql"};
  inv.workDir = dir.path();
  inv.dataLimit = static_cast<long>(kLimit);
  const RunResult r = runVask(inv);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: out of memory\n");
  EXPECT_EQ(readFile(dir.join("out/user/users.go")), usersBefore);
  EXPECT_EQ(readFile(dir.join("out/schema.go")), registryBefore);
  EXPECT_EQ(entriesBelow(dir.path()),
            (std::set<std::string>{"out", "out/schema.go", "out/user", "out/user/users.go", "s.sql"}));
}

}  // namespace
}  // namespace vask::e2e
