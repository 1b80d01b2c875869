// The slow path of base/fs_ops_posix.h: taken only once a test has called
// record() or failAt(), so none of this runs in the product.
#include "base/fs_faults_posix.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <unordered_map>

#include "base/fs_ops_posix.h"

namespace vask::fs::ops::watched {
// Set by failAt(), which record() goes through, and cleared by reset().
bool gOn = false;
}  // namespace vask::fs::ops::watched

namespace vask::fs::faults {
namespace {

// A planned fault; at is compared with the number of events logged so far, the current call
// included, so the first call is 1.
struct Fault {
  std::size_t at = 0;  // 0: nothing fails
  int errnum = 0;
  Mode mode = Mode::Fail;
};

// The whole state of one recording. reset() replaces it as a unit, so a field added here with a
// default value is cleared with the rest.
struct Plan {
  Fault first, second;
  int nextWriteErrnum = 0;  // after a short write, the disk stays full: the next write fails so
  bool noUnnamedFiles = false;
  int fullErrnum = 0;  // after DiskFull: every write and truncation fails so
  std::vector<Event> events;
  // Filled by open() and openat(), emptied by close(). A descriptor opened before recording began
  // has no entry.
  std::unordered_map<int, std::string> fdPaths;  // for the events of descriptor calls
};

// A local static is built on first use, so no other static's initialization can run ahead of it.
Plan& plan() {
  static Plan p;
  return p;
}

// Short is given to Write and Pwrite alone, so the other wrappers need only tell Pass from the
// rest.
enum class Verdict { Pass, Fail, Short };

// Whether an open with flags is refused as by a file system without
// unnamed files.
bool refusedAsUnnamed(int flags) {
#ifdef O_TMPFILE
  // The whole mask is compared because on Linux O_TMPFILE includes the bit of O_DIRECTORY; testing
  // for any common bit would refuse plain directory opens too.
  return plan().noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE;
#else
  (void)flags;
  return false;
#endif
}

// Logs the call and decides its fate; on Fail, errno is set.
Verdict judge(Op op, std::string path) {
  Plan& p = plan();
  // Logged before the verdict, so that events.size() is this call's own number when it is compared
  // with a fault's position below.
  p.events.push_back({op, std::move(path)});
  Event& event = p.events.back();
  const bool isWrite = op == Op::Write || op == Op::Pwrite;
  // A full disk outranks the planned faults: once it is set, a second fault that falls on a write
  // changes nothing.
  if ((isWrite || op == Op::Ftruncate) && p.fullErrnum != 0) {
    event.faulted = true;
    errno = p.fullErrnum;
    return Verdict::Fail;
  }
  // Used once, and only by a write. With a ShortWrite at operation 5, a close as operation 6
  // passes and a write as operation 7 fails; writes after that pass again.
  if (isWrite && p.nextWriteErrnum != 0) {
    event.faulted = true;
    errno = p.nextWriteErrnum;
    p.nextWriteErrnum = 0;
    return Verdict::Fail;
  }
  const Fault* fault = nullptr;
  // If both faults name the same operation, the second one decides.
  for (const Fault* f : {&p.first, &p.second}) {
    if (f->at != 0 && p.events.size() == f->at) fault = f;
  }
  if (!fault) return Verdict::Pass;
  // Set for every mode, even where the verdict below is Pass.
  event.faulted = true;
  switch (fault->mode) {
    case Mode::Interrupted:
      // The caller's retry is logged as a new operation with the next number, so it passes unless
      // the second fault names it.
      errno = EINTR;
      return Verdict::Fail;
    case Mode::Terminated:
      ::raise(SIGTERM);
      return Verdict::Pass;  // where SIGTERM is ignored
    case Mode::DiskFull:
      p.fullErrnum = fault->errnum;
      // The disk can fill at a call that needs no space: an open chosen here still succeeds, and
      // the writes and truncations after it fail.
      if (!isWrite && op != Op::Ftruncate) return Verdict::Pass;
      break;
    case Mode::ShortWrite:
      if (!isWrite) break;
      p.nextWriteErrnum = fault->errnum;
      return Verdict::Short;
    case Mode::Fail:
      break;
  }
  errno = fault->errnum;
  return Verdict::Fail;
}

// An unknown descriptor still gets a readable name, such as "fd 7".
std::string pathOf(int fd) {
  const auto it = plan().fdPaths.find(fd);
  return it == plan().fdPaths.end() ? "fd " + std::to_string(fd) : it->second;
}

// The name given relative to dirFd, joined to the directory's path.
std::string pathAt(int dirFd, const char* name) {
  // In both cases the system does not look at a directory descriptor either, so the name already
  // is the path.
  if (dirFd == AT_FDCWD || name[0] == '/') return name;
  std::string dir = pathOf(dirFd);
  // "db" and "x" give "db/x", while "/" and "x" give "/x" without a doubled slash.
  if (!dir.ends_with('/')) dir += '/';
  return dir + name;
}

}  // namespace

// There is no default case, so that compilers which check switches over an enum can report an Op
// added without a name.
const char* opName(Op op) {
  switch (op) {
    case Op::Open:
      return "open";
    case Op::Read:
      return "read";
    case Op::Write:
      return "write";
    case Op::Close:
      return "close";
    case Op::Stat:
      return "stat";
    case Op::Lstat:
      return "lstat";
    case Op::Fstat:
      return "fstat";
    case Op::Mkdir:
      return "mkdir";
    case Op::Fchmod:
      return "fchmod";
    case Op::Fchown:
      return "fchown";
    case Op::Openat:
      return "openat";
    case Op::Pwrite:
      return "pwrite";
    case Op::Ftruncate:
      return "ftruncate";
    case Op::Renameat:
      return "renameat";
    case Op::Unlinkat:
      return "unlinkat";
    case Op::Fstatat:
      return "fstatat";
    case Op::Readlinkat:
      return "readlinkat";
    case Op::Linkat:
      return "linkat";
    case Op::Statx:
      return "statx";
    case Op::Flistxattr:
      return "flistxattr";
    case Op::Faccessat:
      return "faccessat";
    case Op::Llistxattr:
      return "llistxattr";
    case Op::Fgetxattr:
      return "fgetxattr";
    case Op::Fsetxattr:
      return "fsetxattr";
    case Op::Fremovexattr:
      return "fremovexattr";
  }
  return "?";
}

// Position 0 matches no operation, so this arms the logging alone.
void record() { failAt(0, 0); }

void failAt(std::size_t n, int errnum, Mode mode) {
  // Numbering starts again at 1 and any earlier plan is dropped, so whatever adds to a plan has to
  // be called after this function.
  reset();
  plan().first = {n, errnum, mode};
  ops::watched::gOn = true;
}

void refuseUnnamedFiles() {
  // Has to come first, as it clears the flag that the next line sets.
  record();
  plan().noUnnamedFiles = true;
}

// Leaves the log and the switch as they are: it takes effect only while recording is on, and the
// next failAt() discards it.
void alsoFailAt(std::size_t n, int errnum, Mode mode) { plan().second = {n, errnum, mode}; }

std::size_t count() { return plan().events.size(); }

// Refers to the live log: it grows with each further operation and is empty after reset(), so copy
// what must outlast that.
const std::vector<Event>& events() { return plan().events; }

void reset() {
  // Wrappers stop being entered from here on; descriptors still open are forgotten, not closed.
  ops::watched::gOn = false;
  plan() = Plan();
}

}  // namespace vask::fs::faults

namespace vask::fs::ops::watched {

using faults::judge;
using faults::Op;
using faults::pathAt;
using faults::pathOf;
using faults::plan;
using faults::Verdict;

int open(const char* path, int flags, mode_t mode) {
  if (judge(Op::Open, path) != Verdict::Pass) return -1;
  // Checked after judge(), so a refused open is counted and logged, but its event is not marked as
  // faulted.
  if (faults::refusedAsUnnamed(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = ::open(path, flags, mode);
  // Descriptor numbers are reused, so this overwrites whatever an earlier file left under the same
  // number.
  if (fd >= 0) plan().fdPaths[fd] = path;
  return fd;
}

ssize_t read(int fd, void* buf, size_t count) {
  if (judge(Op::Read, pathOf(fd)) != Verdict::Pass) return -1;
  return ::read(fd, buf, count);
}

ssize_t write(int fd, const void* buf, size_t count) {
  switch (judge(Op::Write, pathOf(fd))) {
    case Verdict::Pass:
      return ::write(fd, buf, count);
    case Verdict::Short:
      // Half of the bytes really reach the file: 10 become 5. A single byte cannot be halved and
      // is written whole, and the failure then comes with the next write.
      return ::write(fd, buf, count > 1 ? count / 2 : count);
    case Verdict::Fail:
      break;
  }
  return -1;
}

int close(int fd) {
  // The path is looked up before the entry is erased, or the event would show only the number.
  const Verdict verdict = judge(Op::Close, pathOf(fd));
  plan().fdPaths.erase(fd);
  // A failed close still releases the descriptor, as on Linux; keeping it
  // would make the fault leak descriptors that the product never leaks.
  const int saved = errno;
  ::close(fd);
  // Only the planned fault is reported, with the errno that judge() chose, since the real close
  // may have changed errno in between.
  if (verdict != Verdict::Pass) {
    errno = saved;
    return -1;
  }
  return 0;
}

int stat(const char* path, struct stat* st) {
  if (judge(Op::Stat, path) != Verdict::Pass) return -1;
  return ::stat(path, st);
}

int lstat(const char* path, struct stat* st) {
  if (judge(Op::Lstat, path) != Verdict::Pass) return -1;
  return ::lstat(path, st);
}

int fstat(int fd, struct stat* st) {
  if (judge(Op::Fstat, pathOf(fd)) != Verdict::Pass) return -1;
  return ::fstat(fd, st);
}

int fstatat(int dirFd, const char* name, struct stat* st, int flags) {
  if (judge(Op::Fstatat, pathAt(dirFd, name)) != Verdict::Pass) return -1;
  return ::fstatat(dirFd, name, st, flags);
}

ssize_t readlinkat(int dirFd, const char* name, char* buf, size_t size) {
  if (judge(Op::Readlinkat, pathAt(dirFd, name)) != Verdict::Pass) return -1;
  return ::readlinkat(dirFd, name, buf, size);
}

int mkdir(const char* path, mode_t mode) {
  if (judge(Op::Mkdir, path) != Verdict::Pass) return -1;
  return ::mkdir(path, mode);
}

int openat(int dirFd, const char* name, int flags, mode_t mode) {
  // Kept in a variable because it is needed twice, for the event and for the new descriptor's
  // entry.
  const std::string path = pathAt(dirFd, name);
  if (judge(Op::Openat, path) != Verdict::Pass) return -1;
  if (faults::refusedAsUnnamed(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = ::openat(dirFd, name, flags, mode);
  // Storing the joined path lets names build up: "a" opened under "db" is "db/a", and "x" opened
  // under that is "db/a/x".
  if (fd >= 0) plan().fdPaths[fd] = path;
  return fd;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  switch (judge(Op::Pwrite, pathOf(fd))) {
    case Verdict::Pass:
      return ::pwrite(fd, buf, count, offset);
    case Verdict::Short:
      // The first half goes to the given offset, so a caller that advances by the returned count
      // continues right behind it.
      return ::pwrite(fd, buf, count > 1 ? count / 2 : count, offset);
    case Verdict::Fail:
      break;
  }
  return -1;
}

int ftruncate(int fd, off_t length) {
  if (judge(Op::Ftruncate, pathOf(fd)) != Verdict::Pass) return -1;
  return ::ftruncate(fd, length);
}

int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) {
  // One event holds both names, as in "db/tmp -> db/x", so a test that looks for a path has to
  // expect the pair.
  if (judge(Op::Renameat, pathAt(fromDirFd, from) + " -> " + pathAt(toDirFd, to)) != Verdict::Pass) return -1;
  return ::renameat(fromDirFd, from, toDirFd, to);
}

int unlinkat(int dirFd, const char* name, int flags) {
  if (judge(Op::Unlinkat, pathAt(dirFd, name)) != Verdict::Pass) return -1;
  return ::unlinkat(dirFd, name, flags);
}

int fchmod(int fd, mode_t mode) {
  if (judge(Op::Fchmod, pathOf(fd)) != Verdict::Pass) return -1;
  return ::fchmod(fd, mode);
}

int fchown(int fd, uid_t uid, gid_t gid) {
  if (judge(Op::Fchown, pathOf(fd)) != Verdict::Pass) return -1;
  return ::fchown(fd, uid, gid);
}

int linkat(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) {
  // Shown as a pair like a rename; the event's op tells the two apart.
  if (judge(Op::Linkat, pathAt(fromDirFd, from) + " -> " + pathAt(toDirFd, to)) != Verdict::Pass) return -1;
  return ::linkat(fromDirFd, from, toDirFd, to, flags);
}

#if VASK_HAVE_RENAMEAT2
// Counted as a rename: the matrix fails it as it fails any.
int renameat2(int fromDirFd, const char* from, int toDirFd, const char* to, unsigned flags) {
  if (judge(Op::Renameat, pathAt(fromDirFd, from) + " -> " + pathAt(toDirFd, to)) != Verdict::Pass) return -1;
  return ::renameat2(fromDirFd, from, toDirFd, to, flags);
}
#endif

#if VASK_HAVE_STATX
int statx(int dirFd, const char* name, int flags, unsigned mask, struct ::statx* stx) {
  // An empty name asks about the descriptor itself, so its own path is logged, without the slash
  // that pathAt() would add.
  if (judge(Op::Statx, name[0] == '\0' ? pathOf(dirFd) : pathAt(dirFd, name)) != Verdict::Pass) return -1;
  return ::statx(dirFd, name, flags, mask, stx);
}
#endif

int faccessat(int dirFd, const char* name, int mode, int flags) {
  if (judge(Op::Faccessat, pathAt(dirFd, name)) != Verdict::Pass) return -1;
  return ::faccessat(dirFd, name, mode, flags);
}

#if VASK_HAVE_XATTR
ssize_t llistxattr(const char* path, char* list, size_t size) {
  if (judge(Op::Llistxattr, path) != Verdict::Pass) return -1;
  return ::llistxattr(path, list, size);
}

ssize_t flistxattr(int fd, char* list, size_t size) {
  if (judge(Op::Flistxattr, pathOf(fd)) != Verdict::Pass) return -1;
  return ::flistxattr(fd, list, size);
}

ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) {
  // The attribute's name follows the path after a space, so that calls on several attributes of
  // one file can be told apart in the log.
  if (judge(Op::Fgetxattr, pathOf(fd) + " " + name) != Verdict::Pass) return -1;
  return ::fgetxattr(fd, name, value, size);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (judge(Op::Fsetxattr, pathOf(fd) + " " + name) != Verdict::Pass) return -1;
  return ::fsetxattr(fd, name, value, size, flags);
}

int fremovexattr(int fd, const char* name) {
  if (judge(Op::Fremovexattr, pathOf(fd) + " " + name) != Verdict::Pass) return -1;
  return ::fremovexattr(fd, name);
}
#endif

}  // namespace vask::fs::ops::watched
