#include "base/fs.h"
#include "base/fs_faults_posix.h"
#include "base/fs_platform_posix.h"
#include "base/leftovers_posix.h"
#include "base/os_error_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if VASK_HAVE_XATTR
#include <sys/xattr.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace vask::fs {
namespace {

// Each test runs in a fresh directory of its own, as the working directory,
// so that paths in messages are short and relative as users write them.
class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string tmpl = ((error ? "/tmp" : base) / "vask-fs-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr) << tmpl;
    dir_ = tmpl;
    ASSERT_EQ(::getcwd(oldCwd_, sizeof oldCwd_), oldCwd_);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(oldCwd_), 0);
    // rm, unlike std::filesystem, removes trees deeper than PATH_MAX. The
    // directory comes from $TMPDIR, so it is quoted for the shell.
    std::string quoted = "'";
    for (const char c : dir_) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string cmd = "chmod -R u+rwx " + quoted + " && rm -rf " + quoted;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static void put(const std::string& path, const std::string& content) { std::ofstream(path) << content; }
  static std::string get(const std::string& path) {
    std::stringstream ss;
    ss << std::ifstream(path).rdbuf();
    return ss.str();
  }
  static mode_t modeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
  static std::set<std::string> entries(const std::string& path) {
    std::set<std::string> names;
    DIR* d = ::opendir(path.c_str());
    while (dirent* e = ::readdir(d)) {
      if (std::string n = e->d_name; n != "." && n != "..") names.insert(n);
    }
    ::closedir(d);
    return names;
  }
  static bool isRoot() { return ::geteuid() == 0; }

  std::string dir_;
  char oldCwd_[4096];
};

TEST_F(FsTest, ReadFileReportsLikeGo) {
  put("schema.sql", "CREATE TABLE x");
  EXPECT_EQ(readFile("schema.sql").value(), "CREATE TABLE x");
  put("empty.sql", "");
  EXPECT_EQ(readFile("empty.sql").value(), "");
  EXPECT_EQ(readFile("missing.sql").error().message(), "open missing.sql: no such file or directory");
  ASSERT_EQ(::mkdir("dir.sql", 0755), 0);
  EXPECT_EQ(readFile("dir.sql").error().message(), "read dir.sql: is a directory");
  EXPECT_EQ(readFile("schema.sql/x").error().message(), "open schema.sql/x: not a directory");
}

TEST_F(FsTest, IsMissingOnlyForNonexistentPaths) {
  put("file", "");
  EXPECT_TRUE(isMissing("nothing"));
  EXPECT_FALSE(isMissing("file"));
  EXPECT_FALSE(isMissing("."));
  EXPECT_FALSE(isMissing("file/below"));  // ENOTDIR is another answer
}

TEST_F(FsTest, MkdirAllCreatesElementsAsWritten) {
  ASSERT_TRUE(mkdirAll("a/../b/db/", 0755));
  EXPECT_EQ(entries("."), (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(entries("b"), (std::set<std::string>{"db"}));
  EXPECT_TRUE(mkdirAll("b/db", 0755));  // existing: no error
  EXPECT_TRUE(mkdirAll("c/.", 0755));
  EXPECT_EQ(modeOf("b/db") & 0700, 0700u);

  put("file", "x");
  EXPECT_EQ(mkdirAll("file", 0755).error().message(), "mkdir file: not a directory");
  EXPECT_EQ(mkdirAll("file/sub/db", 0755).error().message(), "mkdir file: not a directory");
  if (!isRoot()) {
    ASSERT_EQ(::mkdir("locked", 0555), 0);
    EXPECT_EQ(mkdirAll("locked/out/db", 0755).error().message(), "mkdir locked/out: permission denied");
  }
}

TEST_F(FsTest, MkdirAllHandlesVeryDeepPaths) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "d/";
  // Far beyond PATH_MAX: the creation fails at some depth, but must not crash.
  EXPECT_FALSE(mkdirAll(deep, 0755));
}

TEST_F(FsTest, WriteFileCreatesAndReplacesWhole) {
  ::umask(022);
  ASSERT_TRUE(writeFile("new.go", "package a\n"));
  EXPECT_EQ(get("new.go"), "package a\n");
  EXPECT_EQ(modeOf("new.go"), 0644u);

  ::umask(077);
  ASSERT_TRUE(writeFile("private.go", "x"));
  EXPECT_EQ(modeOf("private.go"), 0600u);
  ::umask(022);

  put("old.go", "a much longer earlier content");
  ASSERT_EQ(::chmod("old.go", 0640), 0);
  ASSERT_TRUE(writeFile("old.go", "short"));
  EXPECT_EQ(get("old.go"), "short");
  EXPECT_EQ(modeOf("old.go"), 0640u);
  EXPECT_EQ(entries("."), (std::set<std::string>{"new.go", "private.go", "old.go"}));
}

TEST_F(FsTest, WriteFileWritesThroughSymbolicLinks) {
  ASSERT_EQ(::mkdir("real", 0755), 0);
  put("real/target.go", "old");
  ASSERT_EQ(::mkdir("out", 0755), 0);
  ASSERT_EQ(::symlink("../real/target.go", "out/link.go"), 0);
  ASSERT_EQ(::symlink("link.go", "out/chain.go"), 0);
  ASSERT_TRUE(writeFile("out/chain.go", "new"));
  EXPECT_EQ(get("real/target.go"), "new");
  struct stat st;
  ASSERT_EQ(::lstat("out/link.go", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(entries("out"), (std::set<std::string>{"link.go", "chain.go"}));
  EXPECT_EQ(entries("real"), (std::set<std::string>{"target.go"}));

  ASSERT_EQ(::symlink("dangling-target.go", "out/dangling.go"), 0);
  ASSERT_TRUE(writeFile("out/dangling.go", "created"));
  EXPECT_EQ(get("out/dangling-target.go"), "created");

  ASSERT_EQ(::symlink("loop.go", "out/loop.go"), 0);
  EXPECT_EQ(writeFile("out/loop.go", "x").error().message(), "open out/loop.go: too many levels of symbolic links");
}

// The names of a write's hidden files fit any target within NAME_MAX and
// never serve two targets.
TEST_F(FsTest, HiddenNamesFitAndAreTheTargetsOwn) {
  const std::string longA = std::string(250, 'a') + ".go", longB = std::string(250, 'a') + "b.go";
  for (const std::string& target : {std::string("users.go"), longA, longB}) {
    for (const std::string& name : {leftovers::newName(target), leftovers::copyName(target)}) {
      EXPECT_LE(name.size(), 255u) << target;
      EXPECT_TRUE(name.starts_with(".")) << name;
    }
  }
  EXPECT_EQ(leftovers::newName("users.go"), ".users.go.vask-new");
  EXPECT_EQ(leftovers::copyName("users.go"), ".users.go.vask-old");
  EXPECT_NE(leftovers::newName(longA), leftovers::newName(longB));
  EXPECT_NE(leftovers::copyName(longA), leftovers::copyName(longB));
}

// What a SIGKILL left beside a file goes with the next write of it: an
// unfinished file, and the complete copy of a rewrite in place, which is the
// file's earlier content. A directory under such a name only keeps the
// write from using it.
TEST_F(FsTest, WriteFileClearsWhatAKilledWriteLeft) {
  const std::string longName = std::string(250, 'n') + ".go";
  for (const std::string& name : {std::string("users.go"), longName}) {
    SCOPED_TRACE(name.size());
    std::ofstream(name) << "earlier\n";
    std::ofstream(leftovers::newName(name)) << "unfinished";
    ASSERT_TRUE(writeFile(name, "new\n"));
    EXPECT_EQ(get(name), "new\n");
    EXPECT_FALSE(std::filesystem::exists(leftovers::newName(name)));

    std::filesystem::create_hard_link(name, "link");
    std::ofstream(name) << "new\n" << std::string(20, 'x');  // the new text over the start of the old
    std::ofstream(leftovers::copyName(name)) << "earlier\n" << std::string(20, 'x');
    std::ofstream(leftovers::newName(name)) << "earl";
    ASSERT_TRUE(writeFile(name, "newer\n"));
    EXPECT_EQ(get("link"), "newer\n");
    EXPECT_FALSE(std::filesystem::exists(leftovers::copyName(name)));
    EXPECT_FALSE(std::filesystem::exists(leftovers::newName(name)));
    std::filesystem::remove("link");

    std::filesystem::create_directory(leftovers::newName(name));
    ASSERT_TRUE(writeFile(name, "newest\n"));
    EXPECT_EQ(get(name), "newest\n");
    std::filesystem::remove(leftovers::newName(name));
    std::filesystem::remove(name);
  }
}

TEST_F(FsTest, WriteFileRewritesHardLinkedFilesInPlace) {
  ASSERT_EQ(::mkdir("out", 0755), 0);
  put("out/users.go", "earlier content");
  ASSERT_EQ(::chmod("out/users.go", 0640), 0);
  ASSERT_EQ(::link("out/users.go", "other.go"), 0);
  ASSERT_EQ(::symlink("out/users.go", "through.go"), 0);
  struct stat before;
  ASSERT_EQ(::stat("out/users.go", &before), 0);
  for (const char* path : {"out/users.go", "other.go", "through.go"}) {
    for (const std::string content : {"a longer content than the earlier one", "short"}) {
      SCOPED_TRACE(std::string(path) + ": " + content);
      ASSERT_TRUE(writeFile(path, content));
      EXPECT_EQ(get("out/users.go"), content);
      EXPECT_EQ(get("other.go"), content);
      struct stat st;
      ASSERT_EQ(::stat("out/users.go", &st), 0);
      EXPECT_EQ(st.st_ino, before.st_ino);
      EXPECT_EQ(st.st_nlink, 2u);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
  }
  EXPECT_EQ(entries("out"), std::set<std::string>{"users.go"});
  EXPECT_EQ(entries("."), (std::set<std::string>{"out", "other.go", "through.go"}));
}

// A path that the system takes is written and replaced, although a
// temporary file's name beside it, or a link's target joined to its
// directory, would make the whole path too long.
TEST_F(FsTest, WriteFileReplacesFilesWhosePathIsNearPathMax) {
  std::string dir = ".";
  int fd = ::open(".", O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < 16; ++i) {
    const std::string name(250, static_cast<char>('a' + i));
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    dir += "/" + name;
  }
  const std::string name = std::string(PATH_MAX - 1 - dir.size() - 1 - 9, 'z') + ".other.go";
  const std::string path = dir + "/" + name;
  ASSERT_EQ(path.size(), static_cast<size_t>(PATH_MAX - 1));
  ASSERT_TRUE(writeFile(path, "first"));
  ASSERT_TRUE(writeFile(path, "second, replaced"));
  ASSERT_EQ(::linkat(fd, name.c_str(), fd, "linked.go", 0), 0);
  ASSERT_TRUE(writeFile(path, "third, in place"));
  const int file = ::openat(fd, "linked.go", O_RDONLY);
  char buf[64] = {};
  EXPECT_EQ(::read(file, buf, sizeof buf), 15);
  EXPECT_STREQ(buf, "third, in place");
  ::close(file);
  // A relative link whose target, joined to the link's directory, is
  // longer than PATH_MAX: created through the link, then replaced.
  const std::string top = std::string(100, 't') + ".go";
  std::string up;
  for (int i = 0; i < 16; ++i) up += "../";
  ASSERT_EQ(::symlinkat((up + top).c_str(), fd, "up.go"), 0);
  ASSERT_GT(dir.size() + 1 + up.size() + top.size(), static_cast<size_t>(PATH_MAX));
  ASSERT_TRUE(writeFile(dir + "/up.go", "created"));
  EXPECT_EQ(get(top), "created");
  ASSERT_TRUE(writeFile(dir + "/up.go", "replaced"));
  EXPECT_EQ(get(top), "replaced");
  EXPECT_EQ(entries("."), (std::set<std::string>{std::string(250, 'a'), top}));

  DIR* d = ::fdopendir(fd);
  std::set<std::string> names;
  while (dirent* e = ::readdir(d)) names.insert(e->d_name);
  ::closedir(d);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", name, "linked.go", "up.go"}));
}

TEST_F(FsTest, WriteFileFailuresNameTheTargetAndLeaveNothing) {
  EXPECT_EQ(writeFile("nodir/x.go", "x").error().message(), "open nodir/x.go: no such file or directory");
  put("plain", "");
  EXPECT_EQ(writeFile("plain/x.go", "x").error().message(), "open plain/x.go: not a directory");
  ASSERT_EQ(::mkdir("schema.go", 0755), 0);
  EXPECT_EQ(writeFile("schema.go", "x").error().message(), "open schema.go: is a directory");
  EXPECT_EQ(entries("."), (std::set<std::string>{"plain", "schema.go"}));

  if (isRoot()) GTEST_SKIP() << "permission checks do not apply to root";
  put("readonly.go", "earlier");
  ASSERT_EQ(::chmod("readonly.go", 0444), 0);
  EXPECT_EQ(writeFile("readonly.go", "x").error().message(), "open readonly.go: permission denied");
  EXPECT_EQ(get("readonly.go"), "earlier");

  // A linked file is read for its copy, but it is refused as any other.
  ASSERT_EQ(::link("readonly.go", "readonly-link.go"), 0);
  EXPECT_EQ(writeFile("readonly-link.go", "x").error().message(), "open readonly-link.go: permission denied");
  EXPECT_EQ(get("readonly.go"), "earlier");

  ASSERT_EQ(::mkdir("locked", 0755), 0);
  put("locked/schema.go", "earlier");
  ASSERT_EQ(::chmod("locked", 0555), 0);
  // The file may be written, so it is, in place: its directory takes no new file.
  EXPECT_TRUE(writeFile("locked/schema.go", "x"));
  EXPECT_EQ(get("locked/schema.go"), "x");
  EXPECT_EQ(entries("locked"), (std::set<std::string>{"schema.go"}));
}

// Writes schema.go in a child whose file-size limit makes the write fail
// partway (for root too), and tells whether it failed as it should.
bool writeFailsMidway() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    struct rlimit lim = {4, 4};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    Status s = writeFile("schema.go", "new content that is longer than the limit");
    ::_exit(!s && s.error().message() == "write schema.go: file too large" ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FsTest, WriteFileThatFailsMidwayKeepsTheEarlierFile) {
  put("schema.go", "earlier content");
  EXPECT_TRUE(writeFailsMidway());
  EXPECT_EQ(get("schema.go"), "earlier content");
  EXPECT_EQ(entries("."), (std::set<std::string>{"schema.go"}));
}

// The earlier content fits the limit, so its copy is written and the
// rewrite in place is what fails.
TEST_F(FsTest, LinkedFileThatFailsMidwayKeepsTheEarlierContentInEveryLink) {
  put("schema.go", "earl");
  ASSERT_EQ(::link("schema.go", "link.go"), 0);
  EXPECT_TRUE(writeFailsMidway());
  EXPECT_EQ(get("schema.go"), "earl");
  EXPECT_EQ(get("link.go"), "earl");
  EXPECT_EQ(entries("."), (std::set<std::string>{"schema.go", "link.go"}));
}

TEST_F(FsTest, NewFileThatFailsMidwayIsNotLeftBehind) {
  EXPECT_TRUE(writeFailsMidway());
  EXPECT_EQ(entries("."), std::set<std::string>{});
}

// The names and values of the extended attributes of path; empty where the
// system has none.
std::map<std::string, std::string> xattrsOf(const std::string& path) {
  std::map<std::string, std::string> attrs;
#if VASK_HAVE_XATTR
  char names[4096];
  const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[256];
    const ssize_t got = ::getxattr(path.c_str(), names + at, value, sizeof value);
    attrs[names + at] = got < 0 ? "?" : std::string(value, static_cast<size_t>(got));
  }
#else
  (void)path;
#endif
  return attrs;
}

// A default ACL for dir that gives new files in it an access ACL: one
// attribute more than a file made before it has, which a replacement must
// remove again. False where the file system takes none.
bool giveDefaultAcl(const std::string& dir) {
#if VASK_HAVE_XATTR
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  // The system's ACL attribute format: a version, then owner, a named user,
  // owning group, mask and others.
  const uint32_t version = 2;
  const Entry entries[] = {
      {0x01, 6, UINT32_MAX}, {0x02, 4, 12345}, {0x04, 4, UINT32_MAX}, {0x10, 4, UINT32_MAX}, {0x20, 4, UINT32_MAX}};
  std::string value(reinterpret_cast<const char*>(&version), sizeof version);
  value.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return ::setxattr(dir.c_str(), "system.posix_acl_default", value.data(), value.size(), 0) == 0;
#else
  (void)dir;
  return false;
#endif
}

// A file about to be rerun over, with all a replacement must carry over:
// bits of its own, the group of its set-group-ID directory (so that the
// new file's owner and group are set), an extended attribute, and no ACL in
// a directory whose default ACL gives new files one. Returns whether the
// attribute and the ACL could be made.
std::pair<bool, bool> seedRerun(const std::string& dir) {
  EXPECT_EQ(::mkdir(dir.c_str(), 0755), 0);
  EXPECT_EQ(::chmod(dir.c_str(), 02755), 0);
  const std::string file = dir + "/users.go";
  std::ofstream(file) << "// earlier content, longer than the new one\n";
  EXPECT_EQ(::chmod(file.c_str(), 0640), 0);
  bool xattr = false;
#if VASK_HAVE_XATTR
  xattr = ::setxattr(file.c_str(), "user.vask-test", "kept", 4, 0) == 0;
#endif
  return {xattr, giveDefaultAcl(dir)};
}

// What one write in a forked child gave: the error ("" for success), and
// whether the planned faults were met.
struct ChildWrite {
  std::string error;
  bool faulted = false;
};

// The failAt-th call fails with errnum, and so does the then-th (0: none).
ChildWrite writeInChild(const std::string& path, const std::string& data, size_t failAt, int errnum,
                        size_t then = 0) {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    faults::failAt(failAt, errnum);
    if (then != 0) faults::alsoFailAt(then, errnum);
    const Status s = writeFile(path, data);
    auto met = [](size_t n) { return n == 0 || (faults::count() >= n && faults::events()[n - 1].faulted); };
    const bool faulted = met(failAt) && met(then);
    faults::reset();
    const std::string report = std::string(faulted ? "1" : "0") + (s ? "" : s.error().message());
    ::_exit(::write(pipeFds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (report.empty()) return {"(no report)", false};
  return {report.substr(1), report[0] == '1'};
}

// Every call that only a replacement makes, refused with every error that
// a file system gives for what it may not do or does not have: the file is
// rewritten in place instead, as a plain rewrite would write it, keeping
// all it had, with nothing left beside it.
TEST_F(FsTest, EveryRefusedReplacementCallFallsBackToTheRewriteInPlace) {
  ::umask(022);
  const std::string data = "package user\n";
  // A first write in this process, so that each child starts from the same
  // state: a rerun, with the ways this system allows already known.
  seedRerun("warm");
  ASSERT_TRUE(writeFile("warm/users.go", data));

  const auto [haveXattr, haveAcl] = seedRerun("seen");
  const std::string seenPath = "seen/users.go";
  faults::record();
  ASSERT_TRUE(writeFile(seenPath, data));
  // A copy: reset() clears the record.
  std::vector<faults::Event> events = faults::events();
  faults::reset();
  // The last of each kind of call: on the new file where both are asked
  // (the old file's attributes are listed first); the old file's for
  // fgetxattr, which a replacement asks of it alone.
  auto lastOf = [&](faults::Op op) {
    size_t n = 0;
    for (size_t i = 0; i < events.size(); ++i) n = events[i].op == op ? i + 1 : n;
    return n;
  };
  struct Call {
    faults::Op op;
    bool madeHere;  // false: this system gives the run no such call
  };
  const Call calls[] = {
      {faults::Op::Fchown, true},
      {faults::Op::Fchmod, true},
      {faults::Op::Flistxattr, VASK_HAVE_XATTR != 0},
      {faults::Op::Fgetxattr, haveXattr},
      {faults::Op::Fsetxattr, haveXattr},
      {faults::Op::Fremovexattr, haveAcl},
      {faults::Op::Linkat, VASK_HAVE_TMPFILE != 0},
      {faults::Op::Renameat, true},
  };
  const std::vector<int> errnums = {
    ENOSYS,
    EOPNOTSUPP,
#if ENOTSUP != EOPNOTSUPP
    ENOTSUP,
#endif
    EPERM,
    EACCES,
    EROFS,
    ENOSPC,
    EDQUOT,
    EBUSY,
    EXDEV,
    EMLINK
  };
  size_t tried = 0;
  for (const Call& call : calls) {
    const size_t n = lastOf(call.op);
    std::cout << faults::opName(call.op)
              << (n == 0 ? ": not made here\n" : ": refused at call " + std::to_string(n) + "\n");
    if (n == 0) {
      // Linking an unnamed file, for one, is no call where the file system
      // has no unnamed files.
      EXPECT_FALSE(call.madeHere && call.op != faults::Op::Linkat) << faults::opName(call.op) << " was not made";
      continue;
    }
    struct Refusal {
      int errnum;
      size_t then;  // a second call refused so, or 0
    };
    std::vector<Refusal> refusals;
    refusals.reserve(errnums.size() + 2);
    for (const int errnum : errnums) refusals.push_back({errnum, 0});
    if (call.op == faults::Op::Linkat) {
      // No way to name the unnamed file: its descriptor refused, where that
      // is the way this system takes, and no /proc.
      const size_t then = events[n - 1].path.starts_with("/proc/") ? 0 : n + 1;
      refusals.push_back({ENOENT, then});
      refusals.push_back({EINVAL, then});
    }
    for (const auto [errnum, then] : refusals) {
      const std::string dir = std::string("case-") + faults::opName(call.op) + "-" + strerrorname_np(errnum);
      SCOPED_TRACE(dir);
      seedRerun(dir);
      const std::string path = dir + "/users.go";
      struct stat before;
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
      const std::map<std::string, std::string> attrs = xattrsOf(path);
      const ChildWrite w = writeInChild(path, data, n, errnum, then);
      EXPECT_TRUE(w.faulted);
      EXPECT_EQ(w.error, "");
      EXPECT_EQ(get(path), data);
      EXPECT_EQ(entries(dir), std::set<std::string>{"users.go"});
      struct stat after;
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, 0640u);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(xattrsOf(path), attrs);
      // Rewritten in place; but a refused link of the unnamed file by its
      // descriptor is made through its name under /proc, the replacement's
      // other way.
      if (!(call.op == faults::Op::Linkat && errnum == EPERM)) {
        EXPECT_EQ(after.st_ino, before.st_ino);
      }
      ++tried;
    }
  }
  EXPECT_GE(tried, 3 * errnums.size());
}

size_t countOf(faults::Op op) {
  const std::vector<faults::Event>& events = faults::events();
  return static_cast<size_t>(std::count_if(events.begin(), events.end(), [op](const auto& e) { return e.op == op; }));
}

// A rerun on a full disk (a full btrfs refuses every write, and even a
// truncation to the length a file has): where no byte of the file changed,
// the error is the plain one of the write, nothing about putting back, and
// nothing is left beside the file. A rewrite in place that wrote part of
// the new text puts back only that part, and cuts nothing where the length
// did not change.
TEST_F(FsTest, FailedWriteOnAFullDiskSaysWhatHappened) {
  const std::string earlier = "// the earlier content of the file\n";
  const std::string data = "// the new content, longer than the earlier one\n";
  struct Case {
    const char* dir;
    bool linked;     // a second link: rewritten in place, not replaced
    bool halfFirst;  // the rewrite's first write stores half of its bytes, then the disk is full
  };
  for (const Case c : {Case{"single", false, false}, Case{"linked", true, false}, Case{"half", true, true}}) {
    SCOPED_TRACE(c.dir);
    const std::string path = std::string(c.dir) + "/users.go";
    auto seed = [&] {
      ASSERT_EQ(std::system(("rm -rf " + std::string(c.dir)).c_str()), 0);
      ASSERT_EQ(::mkdir(c.dir, 0755), 0);
      put(path, earlier);
      if (c.linked) {
        ASSERT_EQ(::link(path.c_str(), (std::string(c.dir) + "/other.go").c_str()), 0);
      }
    };
    seed();
    const std::set<std::string> names = entries(c.dir);
    faults::record();
    ASSERT_TRUE(writeFile(path, data));
    size_t firstPwrite = 0;
    for (size_t i = faults::count(); i > 0; --i)
      firstPwrite = faults::events()[i - 1].op == faults::Op::Pwrite ? i : firstPwrite;
    seed();
    if (c.halfFirst) {
      ASSERT_NE(firstPwrite, 0u);
      faults::failAt(firstPwrite, ENOSPC, faults::Mode::ShortWrite);
    } else {
      faults::failAt(1, ENOSPC, faults::Mode::DiskFull);
    }
    const Status s = writeFile(path, data);
    const size_t truncations = countOf(faults::Op::Ftruncate);
    faults::reset();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "write " + path + ": no space left on device");
    EXPECT_EQ(get(path), earlier);
    EXPECT_EQ(entries(c.dir), names);
    EXPECT_EQ(truncations, 0u);
  }
}

// The rewrite in place cuts the file only where the new text is shorter
// than the earlier one: a truncation to the length the file has already
// would fail on a full btrfs and turn a finished rewrite into a failure.
TEST_F(FsTest, RewriteInPlaceCutsOnlyAFileLongerThanTheNewText) {
  const std::string data = "// twenty-four bytes...\n";
  for (const std::string& earlier : {std::string("short\n"), std::string(data.size(), 'e'), std::string(100, 'l')}) {
    SCOPED_TRACE(earlier.size());
    ASSERT_EQ(std::system("rm -rf out && mkdir out"), 0);
    put("out/users.go", earlier);
    ASSERT_EQ(::link("out/users.go", "out/other.go"), 0);
    faults::record();
    ASSERT_TRUE(writeFile("out/users.go", data));
    EXPECT_EQ(countOf(faults::Op::Ftruncate), earlier.size() > data.size() ? 1u : 0u);
    faults::reset();
    EXPECT_EQ(get("out/other.go"), data);
    EXPECT_EQ(entries("out"), (std::set<std::string>{"users.go", "other.go"}));
  }
}

TEST(PathError, LowerCasesTheReason) {
  EXPECT_EQ(pathError("open", "db/schema.go", EACCES).message(), "open db/schema.go: permission denied");
  EXPECT_EQ(pathError("mkdir", "out", ENOSPC).message(), "mkdir out: no space left on device");
}

}  // namespace
}  // namespace vask::fs
