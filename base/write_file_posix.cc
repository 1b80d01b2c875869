// How a file is written so that nothing is ever half done and nothing that
// rewriting it in place would keep is lost.
//
// A new file is written into an unnamed file in its directory (O_TMPFILE)
// and linked to its name only once it is complete, so that it appears whole
// or not at all; where the file system has no unnamed files, a hidden named
// one takes its place, registered for removal before any terminating signal
// can end the run. Its name is fixed for the target (base/leftovers_posix.h),
// so that what a SIGKILL left under it is met, and removed, by the next
// create or link of that name.
//
// An existing path is looked at as the system looks at it when it is opened:
// whatever does not lead to a regular file (a device, a FIFO, a standard
// stream, a directory, a link that the system does not resolve) is written
// through, with the system's own errors. A regular file is replaced by a
// complete new file renamed over it where the new file can take everything
// the old one has (a single link, owner, group, bits, extended attributes
// and so ACLs, a directory that takes new entries and lets the rename
// happen); otherwise, or when making, filling or renaming the new file meets
// an error that only a replacement meets, it is rewritten in place with its
// earlier content kept for putting back (base/linked_rewrite_posix.h).

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/fd_io_posix.h"
#include "base/fs.h"
#include "base/fs_ops_posix.h"
#include "base/fs_platform_posix.h"
#include "base/leftovers_posix.h"
#include "base/linked_rewrite_posix.h"
#include "base/os_error_posix.h"
#include "base/signal_cleanup_posix.h"
#include "base/target_dir_posix.h"

namespace vask::fs {
namespace {

// Errors that making, filling, linking or renaming a new file, or giving it
// the old file's owner, bits and extended attributes, can meet where
// rewriting the old file in place does not: no right to add or rename
// entries or to give a file away, an immutable or append-only directory, a
// read-only mount of a bind-mounted file's directory, no room for a second
// copy, a mount point, a call the file system does not have (chmod on vfat
// through FUSE, links on exfat).
bool onlyAReplacementMeets(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOSPC:
    case EDQUOT:
    case EBUSY:
    case EXDEV:
    case EMLINK:
    case ENOSYS:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
      return true;
    default:
      return false;
  }
}

// The process's effective owner and group, asked once: a run never
// changes them.
uid_t processUid() {
  static const uid_t uid = ::geteuid();
  return uid;
}
gid_t processGid() {
  static const gid_t gid = ::getegid();
  return gid;
}

// Whether the file system has no unnamed files: old kernels say EISDIR, file
// systems without them EOPNOTSUPP.
[[maybe_unused]] bool noUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// Set once linking an unnamed file into place has failed for want of a way
// to name it (no /proc, and AT_EMPTY_PATH refused): the rest of the run uses
// named temporary files.
bool gUnnamedUnusable = false;

// Links the unnamed file open as fd to name in dirFd; 0 or an errno. The
// descriptor itself (AT_EMPTY_PATH) is the shorter way, where the system
// allows it (to privileged processes, or on newer kernels to any); else its
// name under /proc. A failed way is not tried again in the same run.
[[maybe_unused]] int linkUnnamed(int fd, int dirFd, const char* name) {
  int err = ENOENT;
#if VASK_HAVE_EMPTY_PATH
  static bool emptyPathRefused = false;
  if (!emptyPathRefused) {
    if (ops::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0) return 0;
    err = errno;
    // ENOENT: refused to an unprivileged process; EINVAL: flag unknown.
    if (err != ENOENT && err != EINVAL && err != EPERM) return err;
    emptyPathRefused = true;
  }
#endif
#if VASK_HAVE_PROC_FD
  char proc[48];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (ops::linkat(AT_FDCWD, proc, dirFd, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  err = errno;
#endif
  (void)fd;
  (void)dirFd;
  (void)name;
  return err;
}

// A new file in a directory that has not reached its name yet: unnamed, or
// named with a hidden temporary name that a signal removes. Whatever is
// left of it when it goes is removed.
class NewFile {
 public:
  explicit NewFile(const TargetDir& dir) : dir_(dir) {}
  ~NewFile() { discard(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the file with the bits mode (less the umask, or as a default
  // ACL of the directory has it), unnamed unless named is set; 0 or an
  // errno.
  int create(mode_t mode = 0644, bool named = false) {
#if VASK_HAVE_TMPFILE
    if (!gUnnamedUnusable && !named) {
      fd_ = ops::openat(dir_.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (fd_ >= 0) return 0;
      if (!noUnnamedFiles(errno)) return errno;
    }
#endif
    const cleanup::TerminationBlocked blocked;
    fd_ = dir_.createTemp(mode, tempName_);
    if (fd_ < 0) {
      tempName_.clear();
      return errno;
    }
    cleanup::setPending(dir_.fd(), tempName_);
    (void)named;
    return 0;
  }

  int fd() const { return fd_; }
  bool unnamed() const { return fd_ >= 0 && tempName_.empty(); }

  // Gives the complete file the name it is to have, where nothing has that
  // name. Errors: EEXIST when something has; otherwise the errno, with
  // closeFailed set when the file was written but closing it failed.
  int placeAsNew(const std::string& name, bool& closeFailed) {
    closeFailed = false;
    if (unnamed()) {
      const int err = linkUnnamed(fd_, dir_.fd(), name.c_str());
      if (err != 0) return err;
      const int closed = ops::close(fd_);
      fd_ = -1;
      if (closed != 0) {
        // A write may not have reached the file after all: the name goes.
        const int closeErr = errno;
        ops::unlinkat(dir_.fd(), name.c_str(), 0);
        closeFailed = true;
        return closeErr;
      }
      return 0;
    }
    if (const int err = closeNamed(closeFailed); err != 0) return err;
#if VASK_HAVE_RENAMEAT2
    if (ops::renameat2(dir_.fd(), tempName_.c_str(), dir_.fd(), name.c_str(), RENAME_NOREPLACE) == 0) {
      forget();
      return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;  // EINVAL: not on this file system
#endif
    // A second link and the removal of the first: where the removal fails,
    // the new file is in place and the hidden name is named in the error.
    if (ops::linkat(dir_.fd(), tempName_.c_str(), dir_.fd(), name.c_str(), 0) != 0) {
      const int err = errno;
      if (err == EEXIST || !(err == EPERM || err == EMLINK || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP)) {
        return err;
      }
      // No hard links here: a rename, which would replace a file that
      // appeared at name since the look, a race the run does not take part in.
      return renameOver(name);
    }
    if (ops::unlinkat(dir_.fd(), tempName_.c_str(), 0) != 0) {
      removeFailed_ = errno;
      return removeFailed_;
    }
    forget();
    return 0;
  }

  // Renames the complete file over the existing file name; 0 or the errno.
  // An unnamed file that cannot be given a name (no /proc, and its
  // descriptor refused) fails with ENOENT or EINVAL, and the rest of the
  // run uses named ones.
  int placeOver(const std::string& name, bool& closeFailed) {
    closeFailed = false;
    if (unnamed()) {
      // A rename needs a name to rename: the file gets a hidden one, and
      // is renamed right after, so that a kill that no handler catches
      // finds that name only between the two calls. What has that name
      // already was left by such a kill, and goes.
      const cleanup::TerminationBlocked blocked;
      std::string candidate = dir_.tempName();
      int err = EEXIST;
      for (int attempt = 0; attempt < 3 && err == EEXIST; ++attempt) {
        err = linkUnnamed(fd_, dir_.fd(), candidate.c_str());
        if (err == EEXIST && !leftovers::clear(dir_.fd(), candidate)) break;
      }
      if (err == ENOENT || err == EINVAL) gUnnamedUnusable = true;
      if (err != 0) return err;
      tempName_ = std::move(candidate);
      cleanup::setPending(dir_.fd(), tempName_);
    }
    if (const int err = closeNamed(closeFailed); err != 0) return err;
    return renameOver(name);
  }

  // The path of the hidden name, for messages; empty when there is none.
  std::string tempPath() const { return tempName_.empty() ? "" : dir_.pathOf(tempName_); }

  // Removes what there is of the file; 0, or the errno of a removal that
  // failed (the hidden name then stays, and tempPath() names it).
  int remove() {
    if (fd_ >= 0) ops::close(fd_);
    fd_ = -1;
    if (removeFailed_ != 0) return removeFailed_;
    if (tempName_.empty()) return 0;
    if (ops::unlinkat(dir_.fd(), tempName_.c_str(), 0) != 0) {
      removeFailed_ = errno;
      cleanup::clearPending();  // it is no longer a signal's to remove either
      return removeFailed_;
    }
    forget();
    return 0;
  }

  void discard() { (void)remove(); }

 private:
  int closeNamed(bool& closeFailed) {
    if (fd_ < 0) return 0;
    const int closed = ops::close(fd_);
    fd_ = -1;
    if (closed == 0) return 0;
    closeFailed = true;
    return errno;
  }

  int renameOver(const std::string& name) {
    if (ops::renameat(dir_.fd(), tempName_.c_str(), dir_.fd(), name.c_str()) != 0) return errno;
    forget();
    return 0;
  }

  void forget() {
    cleanup::clearPending();
    tempName_.clear();
  }

  const TargetDir& dir_;
  int fd_ = -1;
  std::string tempName_;  // empty: unnamed, or nothing on disk
  int removeFailed_ = 0;  // the errno of a removal of tempName_ that failed
};

// The error of a write whose own new file could not be removed again: the
// file named is left, and the message says so in place of the first
// failure, which left the target as it was.
Error removeError(const NewFile& file, int err) { return pathError("remove", file.tempPath(), err); }

// Writes through the path as opening it with truncation does: for what is
// not a regular file that can be replaced, with the system's own errors.
Status writeThrough(const TargetDir& dir, const std::string& path, std::string_view data) {
  const int fd = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(pathError("open", path, errno));
  Status s = writeAll(fd, data, path);
  if (ops::close(fd) != 0 && s) s = fail(pathError("write", path, errno));
  return s;
}

// Writes a file where nothing has its name; false, having left nothing,
// when something took the name meanwhile.
Result<bool> writeNew(const TargetDir& dir, const std::string& path, std::string_view data) {
  for (;;) {
    NewFile file(dir);
    if (const int err = file.create(); err != 0) return fail(pathError("open", path, err));
    if (Status s = writeAll(file.fd(), data, path); !s) {
      if (const int removeErr = file.remove(); removeErr != 0) return fail(removeError(file, removeErr));
      return fail(s.error());
    }
    const bool wasUnnamed = file.unnamed();
    bool closeFailed = false;
    const int err = file.placeAsNew(dir.name(), closeFailed);
    if (err == 0) return true;
    if (const int removeErr = file.remove(); removeErr != 0) return fail(removeError(file, removeErr));
    if (err == EEXIST) return false;
    if (closeFailed) return fail(pathError("write", path, err));
    if (!wasUnnamed) return fail(pathError("open", path, err));
    // The unnamed file could not be linked: named ones from now on.
    gUnnamedUnusable = true;
  }
}

// What the directory of a file to be replaced allows.
struct DirFacts {
  bool refusesChanges = false;  // append-only or immutable: no rename, no removal
  // New files may take the directory's group: it is set-group-ID, or its
  // group is not the process's, which a BSD system or a Linux file system
  // mounted with grpid gives every new file.
  bool setGroup = false;
};

DirFacts dirFactsOf(int dirFd) {
  DirFacts facts;
#if VASK_HAVE_STATX
  struct ::statx stx = {};
  if (ops::statx(dirFd, "", AT_EMPTY_PATH, STATX_MODE | STATX_GID, &stx) == 0) {
    facts.refusesChanges = (stx.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0;
    facts.setGroup = (stx.stx_mode & S_ISGID) != 0 || stx.stx_gid != processGid();
    return facts;
  }
#endif
  struct stat st;
  facts.setGroup = ops::fstat(dirFd, &st) != 0 || (st.st_mode & S_ISGID) != 0 || st.st_gid != processGid();
  return facts;
}

using Xattrs = std::vector<std::pair<std::string, std::string>>;

// The device of a file system that has no extended attributes, once a
// listing has said so: its files are not asked again.
bool gNoXattrs = false;
dev_t gNoXattrsDev = 0;
[[maybe_unused]] void noXattrsOn(dev_t dev) {
  gNoXattrs = true;
  gNoXattrsDev = dev;
}

// The names of the extended attributes of the file open as fd; false when
// they cannot be listed (none where the system has none).
bool xattrNames(int fd, std::vector<std::string>& names) {
  names.clear();
#if VASK_HAVE_XATTR
  std::string list;
  for (;;) {
    const ssize_t size = ops::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    if (size == 0) return true;
    list.resize(static_cast<size_t>(size));
    const ssize_t got = ops::flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;  // ERANGE: the list grew meanwhile
  }
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
#else
  (void)fd;
#endif
  return true;
}

bool readXattrs(int fd, Xattrs& attrs) {
  std::vector<std::string> names;
  if (!xattrNames(fd, names)) return false;
#if VASK_HAVE_XATTR
  for (std::string& name : names) {
    std::string value;
    for (;;) {
      const ssize_t size = ops::fgetxattr(fd, name.c_str(), nullptr, 0);
      if (size < 0) return false;
      value.resize(static_cast<size_t>(size));
      const ssize_t got = ops::fgetxattr(fd, name.c_str(), value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<size_t>(got));
        break;
      }
      if (errno != ERANGE) return false;
    }
    attrs.emplace_back(std::move(name), std::move(value));
  }
#else
  (void)attrs;
#endif
  return true;
}

// Gives the new file open as fd exactly the attributes attrs: those it got
// at its creation (a default ACL of the directory, a security label) go
// first. False when any cannot be set.
bool setXattrs(int fd, const Xattrs& attrs) {
  std::vector<std::string> own;
  if (!xattrNames(fd, own)) return false;
#if VASK_HAVE_XATTR
  for (const std::string& name : own) {
    bool kept = false;
    for (const auto& [oldName, value] : attrs) kept = kept || oldName == name;
    if (!kept && ops::fremovexattr(fd, name.c_str()) != 0) return false;
  }
  return std::all_of(attrs.begin(), attrs.end(), [fd](const auto& attr) {
    return ops::fsetxattr(fd, attr.first.c_str(), attr.second.data(), attr.second.size(), 0) == 0;
  });
#else
  return own.empty() && attrs.empty();
#endif
}

// Finds the directory and name of the file open as fd, which the path
// reaches through symbolic links, by asking the system where the open file
// lies; the answer counts only where that name still leads to the same file.
[[maybe_unused]] Result<TargetDir> locate(int fd, const struct stat& st, const std::string& path) {
#if VASK_HAVE_PROC_FD
  char proc[48];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  std::string real(PATH_MAX, '\0');
  const ssize_t n = ops::readlinkat(AT_FDCWD, proc, real.data(), real.size());
  if (n > 0 && static_cast<size_t>(n) < real.size() && real[0] == '/') {
    real.resize(static_cast<size_t>(n));
    Result<TargetDir> dir = TargetDir::open(AT_FDCWD, real, "", path);
    struct stat there;
    if (dir && ops::fstatat(dir->fd(), dir->name().c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(there.st_mode) && there.st_dev == st.st_dev && there.st_ino == st.st_ino) {
      return dir;
    }
  }
#else
  (void)fd;
  (void)st;
  (void)path;
#endif
  return fail(Error("not located"));
}

// Replaces the regular file name in dir, described by st and attrs, by a
// new file with data. False, having changed nothing, when the new file
// cannot take everything the old one has or meets an error that only a
// replacement meets.
Result<bool> replace(const TargetDir& dir, const struct stat& st, const Xattrs& attrs, bool setGroupDir,
                     const std::string& path, std::string_view data) {
  NewFile file(dir);
  // Every way out but success removes the new file first; where that
  // fails, the error says so and names it.
  auto refused = [&]() -> Result<bool> {
    if (const int err = file.remove(); err != 0) return fail(removeError(file, err));
    return false;
  };
  auto failed = [&](Error error) -> Result<bool> {
    if (const int err = file.remove(); err != 0) return fail(removeError(file, err));
    return fail(std::move(error));
  };
  // Made with the old file's bits, but for the set-ID ones, which only the
  // complete file gets: where the umask or a default ACL leaves them as
  // they are, no chmod is needed. Named from the start: a rename needs a
  // name, and an unnamed file costs a link to one besides the journal's
  // bookkeeping of a file without a name. The termination signals wait
  // until the name is registered for removal, and what a kill that no
  // handler catches leaves under it, the next write of the file clears.
  if (const int err = file.create(st.st_mode & 0777, /*named=*/true); err != 0) {
    // EEXIST: the hidden name is held by what cannot be removed.
    if (onlyAReplacementMeets(err) || err == EEXIST) return false;
    return fail(pathError("open", path, err));
  }
  // A named new file is filled first: should it be refused below and its
  // removal then fail, what the error names holds the new text whole.
  const bool fillFirst = !file.unnamed();
  auto fill = [&]() -> std::optional<Result<bool>> {
    if (const int err = writeAllOrErrno(file.fd(), data); err != 0) {
      if (err == ENOSPC || err == EDQUOT) return refused();
      return failed(pathError("write", path, err));
    }
    return std::nullopt;
  };
  if (fillFirst) {
    if (auto stop = fill()) return std::move(*stop);
  }
  // Owner and group before the bits: changing them clears the set-ID bits.
  const bool chown = st.st_uid != processUid() || st.st_gid != processGid() || setGroupDir;
  if (chown) {
    // EPERM: only root may give a file away; EINVAL: the owner has no
    // number in this user namespace.
    if (ops::fchown(file.fd(), st.st_uid, st.st_gid) != 0) {
      if (onlyAReplacementMeets(errno) || errno == EINVAL) return refused();
      return failed(pathError("chown", path, errno));
    }
  }
  struct stat made;
  const bool bitsDiffer =
      chown || ops::fstat(file.fd(), &made) != 0 || (made.st_mode & 07777) != (st.st_mode & 07777);
  if (bitsDiffer && ops::fchmod(file.fd(), st.st_mode & 07777) != 0) {
    if (onlyAReplacementMeets(errno)) return refused();
    return failed(pathError("chmod", path, errno));
  }
  // A new file on a file system without extended attributes has none.
  const bool mayHaveXattrs = !(gNoXattrs && gNoXattrsDev == st.st_dev);
  if ((mayHaveXattrs || !attrs.empty()) && !setXattrs(file.fd(), attrs)) return refused();
  if (!fillFirst) {
    if (auto stop = fill()) return std::move(*stop);
  }
  bool closeFailed = false;
  const bool wasUnnamed = file.unnamed();
  if (const int err = file.placeOver(dir.name(), closeFailed); err != 0) {
    if (closeFailed) return failed(pathError("write", path, err));
    // An unnamed file without a name to rename, or a rename of a name that
    // went meanwhile: the rewrite in place meets whatever is really there.
    // EEXIST: the hidden name is held by what cannot be removed (a
    // directory), which the rewrite in place does not need.
    if (onlyAReplacementMeets(err) || err == EEXIST || (wasUnnamed && (err == ENOENT || err == EINVAL))) {
      return refused();
    }
    return failed(pathError("rename", path, err));
  }
  return true;
}

// Whether the regular file name in dir, which lst describes, may be
// replaced as it is, known without opening it: the system would let it be
// opened for writing (faccessat answers as the open does for the bits, ACLs,
// a read-only mount and an immutable file; an append-only file, which only
// the open refuses, refuses the rename as well, and so is rewritten in
// place, where the open refuses it), it has a single link and no extended
// attributes. False when any of that is not so or not known: the file is
// then opened and asked.
bool plainlyReplaceable(const TargetDir& dir, const struct stat& lst, const std::string& path) {
#ifdef PATH_MAX
  if (!S_ISREG(lst.st_mode) || lst.st_nlink != 1 || path.size() >= PATH_MAX) return false;
  if (ops::faccessat(dir.fd(), dir.name().c_str(), W_OK, AT_EACCESS) != 0) return false;
#if VASK_HAVE_XATTR
  if (gNoXattrs && gNoXattrsDev == lst.st_dev) return true;
  // The path, as the caller gave it, leads to the directory of dir.
  const ssize_t size = ops::llistxattr(path.c_str(), nullptr, 0);
  if (size < 0 && errno == ENOTSUP) noXattrsOn(lst.st_dev);
  return size == 0 || (size < 0 && errno == ENOTSUP);
#else
  return true;
#endif
#else
  (void)dir;
  (void)lst;
  (void)path;
  return false;
#endif
}

// Writes over what the path leads to, lst being what a look at the path's
// own entry (not following a link) found there.
Status writeExisting(const TargetDir& dir, const struct stat& lst, const std::string& path, std::string_view data) {
  if (!S_ISREG(lst.st_mode) && !S_ISLNK(lst.st_mode)) return writeThrough(dir, path, data);
  if (plainlyReplaceable(dir, lst, path)) {
    const DirFacts facts = dirFactsOf(dir.fd());
    Result<bool> replaced = false;
    if (!facts.refusesChanges) replaced = replace(dir, lst, {}, facts.setGroup, path, data);
    if (!replaced) return fail(replaced.error());
    if (*replaced) return {};
    return rewriteInPlace(dir, path, data, !facts.refusesChanges);
  }
  // Opened as the rewrite opens it, which refuses what it refuses, with
  // its error; not blocking, for a FIFO that appears meanwhile.
  const int fd = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A link that leads nowhere (the file it names is created), to a FIFO
    // with no reader yet, or through a file as a directory: whatever
    // opening it with truncation and creation does, in the system's words.
    if (S_ISLNK(lst.st_mode) && (errno == ENOENT || errno == ENXIO || errno == ENOTDIR)) {
      return writeThrough(dir, path, data);
    }
    return fail(pathError("open", path, errno));
  }
  struct stat st;
  if (ops::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ops::close(fd);
    return writeThrough(dir, path, data);
  }
  const DirFacts pathDir = dirFactsOf(dir.fd());
  Xattrs attrs;
  bool replaceable = st.st_nlink == 1 && readXattrs(fd, attrs);
  Result<bool> replaced = false;
  if (replaceable && S_ISREG(lst.st_mode) && lst.st_dev == st.st_dev && lst.st_ino == st.st_ino) {
    if (!pathDir.refusesChanges) replaced = replace(dir, st, attrs, pathDir.setGroup, path, data);
  } else if (replaceable) {
    if (Result<TargetDir> real = locate(fd, st, path)) {
      const DirFacts realDir = dirFactsOf(real->fd());
      if (!realDir.refusesChanges) replaced = replace(*real, st, attrs, realDir.setGroup, path, data);
    }
  }
  ops::close(fd);
  if (!replaced) return fail(replaced.error());
  if (*replaced) return {};
  return rewriteInPlace(dir, path, data, !pathDir.refusesChanges);
}

// Whether the last file of the run was there already: a rerun writes over
// a whole tree, a first run writes none of it, so the next file is likely
// the same, and the short way for new files is tried only after a new one.
bool gLastExisted = false;

// What the short way for a new file did: Written also when it failed with
// an error that the general way would give as well.
enum class ShortWay { Written, Exists, NotTaken };

// Whether an unnamed file refused for err leaves the general way something
// to do: a file that is there may still be rewritten in place, the
// directory may take a named file, or the path may lead elsewhere.
[[maybe_unused]] bool mayTakeTheGeneralWay(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOSPC:
    case EDQUOT:
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case EOPNOTSUPP:
    case EISDIR:
    case EINVAL:
      return true;
    default:
      return false;
  }
}

// A new file, the common case of a first run, in as few calls as the system
// allows: an unnamed file in the path's directory, filled, then linked to
// the path. No path longer than the caller's reaches the system. Anything
// out of the ordinary (a refusal, no unnamed files, a full disk, a link that
// cannot be made) leaves nothing and takes the general way, which meets it
// again and answers it in the system's words.
ShortWay writeNewShort(const std::string& path, std::string_view data, Status& status) {
#if VASK_HAVE_TMPFILE
  if (gUnnamedUnusable) return ShortWay::NotTaken;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ops::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (mayTakeTheGeneralWay(errno)) return ShortWay::NotTaken;
    status = fail(pathError("open", path, errno));
    return ShortWay::Written;
  }
  if (const int err = writeAllOrErrno(fd, data); err != 0) {
    ops::close(fd);
    // A full disk may still take the rewrite of a file that is there.
    if (err == ENOSPC || err == EDQUOT) return ShortWay::NotTaken;
    status = fail(pathError("write", path, err));
    return ShortWay::Written;
  }
  if (const int err = linkUnnamed(fd, AT_FDCWD, path.c_str()); err != 0) {
    ops::close(fd);
    return err == EEXIST ? ShortWay::Exists : ShortWay::NotTaken;
  }
  if (ops::close(fd) != 0) {
    // A write may not have reached the file after all: the name goes.
    const int err = errno;
    ops::unlinkat(AT_FDCWD, path.c_str(), 0);
    status = fail(pathError("write", path, err));
  }
  return ShortWay::Written;
#else
  (void)path;
  (void)data;
  (void)status;
  return ShortWay::NotTaken;
#endif
}

}  // namespace

// Most files of a first run are new, so they go the short way; the rest
// first looks at the path, without following a link.
Status writeFile(const std::string& path, std::string_view data) {
  cleanup::installOnce();
#ifdef PATH_MAX
  // A path that opening it whole would refuse is refused so: every way
  // below names the file relative to its directory, which would take it.
  if (path.size() >= PATH_MAX) return fail(pathError("open", path, ENAMETOOLONG));
#endif
  if (!gLastExisted) {
    Status status;
    switch (writeNewShort(path, data, status)) {
      case ShortWay::Written:
        return status;
      case ShortWay::Exists:
        gLastExisted = true;
        break;
      case ShortWay::NotTaken:
        break;
    }
  }
  Result<TargetDir> dir = TargetDir::open(AT_FDCWD, path, "", path);
  if (!dir) return fail(dir.error());
  for (int attempt = 0;; ++attempt) {
    struct stat lst;
    if (ops::fstatat(dir->fd(), dir->name().c_str(), &lst, AT_SYMLINK_NOFOLLOW) == 0) {
      gLastExisted = true;
      return writeExisting(*dir, lst, path, data);
    }
    gLastExisted = false;
    // Not ENOENT: the directory may not be searched, for one; opening the
    // path says why, in the system's words.
    if (errno != ENOENT || attempt == 3) return writeThrough(*dir, path, data);
    Result<bool> written = writeNew(*dir, path, data);
    if (!written) return fail(written.error());
    if (*written) return {};
    // Something took the name since the look: it is written over as an
    // existing file.
  }
}

}  // namespace vask::fs
