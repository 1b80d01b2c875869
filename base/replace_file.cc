// Crash-safe replacement of a file: a run that fails or is interrupted leaves
// either the old file or the new one, whole, never a truncated mix; a file
// that did not exist is either written whole or removed again (short of a
// kill that no handler can catch).

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fd_io.h"
#include "base/fs.h"
#include "base/fs_ops.h"
#include "base/linked_rewrite.h"
#include "base/signal_cleanup.h"
#include "base/target_dir.h"

namespace vask::fs {
namespace {

// The file that path finally names once symbolic links are followed, as
// its directory and its name there, with what a status query that does not
// follow links says about it. A relative link target is looked up from the
// link's own directory, which is open already; only the link's text is
// handed to the system with it. A name that cannot be looked at counts as
// missing, for the open that follows to report.
struct Resolved {
  TargetDir dir;
  bool exists = false;
  struct stat st {};
};

Result<Resolved> followLinks(const std::string& path) {
  Result<TargetDir> dir = TargetDir::open(AT_FDCWD, path, "", path);
  if (!dir) return fail(dir.error());
  struct stat st;
  for (int hops = 0;; ++hops) {
    if (ops::fstatat(dir->fd(), dir->name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return Resolved{std::move(*dir), false, {}};
    }
    if (!S_ISLNK(st.st_mode)) return Resolved{std::move(*dir), true, st};
    if (hops == 40) return fail(pathError("open", path, ELOOP));
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ops::readlinkat(dir->fd(), dir->name().c_str(), target.data(), target.size());
    if (n < 0) return fail(pathError("open", path, errno));
    target.resize(static_cast<size_t>(n));
    Result<TargetDir> next = !target.empty() && target[0] == '/'
                                 ? TargetDir::open(AT_FDCWD, target, "", path)
                                 : TargetDir::open(dir->fd(), target, dir->shownDir(), path);
    if (!next) return fail(next.error());
    *dir = std::move(*next);
  }
}

// Writes in place, for targets that are not regular files (a device, a
// FIFO): renaming over them would replace the node itself.
Status writeInPlace(const TargetDir& dir, const std::string& path, std::string_view data) {
  const int fd = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return fail(pathError("open", path, errno));
  Status s = writeAll(fd, data, path);
  if (ops::close(fd) != 0 && s) s = fail(pathError("write", path, errno));
  return s;
}

// A file that does not exist yet has no earlier content to protect, so it
// is created in place: exclusively, so that it is ours, and removed again
// if it cannot be written whole. That saves the temporary file's rename,
// a directory update that costs as much as a quarter of the whole write.
// Returns false, having touched nothing, when something is at name (in
// the directory dirFd).
Result<bool> writeNew(int dirFd, const std::string& name, const std::string& path, std::string_view data) {
  const int fd = ops::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    return fail(pathError("open", path, errno));
  }
  cleanup::setPending(dirFd, name);
  Status s = writeAll(fd, data, path);
  if (ops::close(fd) != 0 && s) s = fail(pathError("write", path, errno));
  if (!s) ops::unlinkat(dirFd, name.c_str(), 0);
  cleanup::clearPending();
  if (!s) return fail(s.error());
  return true;
}

// Writes a new temporary file beside the existing regular file and renames
// it over the file.
Status replaceWithTemp(const TargetDir& dir, const struct stat& st, const std::string& path, std::string_view data) {
  // Refuse a file that may not be written, exactly as opening it would;
  // the directory's permissions alone must not let it be replaced.
  const int probe = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) return fail(pathError("open", path, errno));
  ops::close(probe);

  std::string tempName;
  const int fd = dir.createTemp(0644, tempName);
  if (fd < 0) return fail(pathError("open", path, errno));
  cleanup::setPending(dir.fd(), tempName);
  auto discard = [&](Error error) -> Status {
    ops::unlinkat(dir.fd(), tempName.c_str(), 0);
    cleanup::clearPending();
    return fail(std::move(error));
  };

  // The replacement keeps the old file's owner where allowed: only root
  // may give a file away, so a refused change of owner is no failure.
  if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!ops::fchown(fd, st.st_uid, st.st_gid);
  // Its bits must be kept, though: 0644 in place of 0600 would open a
  // private file to everyone.
  if (ops::fchmod(fd, st.st_mode & 07777) != 0) {
    const int err = errno;
    ops::close(fd);
    return discard(pathError("chmod", path, err));
  }
  if (Status s = writeAll(fd, data, path); !s) {
    ops::close(fd);
    return discard(s.error());
  }
  if (ops::close(fd) != 0) return discard(pathError("write", path, errno));
  if (ops::renameat(dir.fd(), tempName.c_str(), dir.fd(), dir.name().c_str()) != 0) {
    return discard(pathError("rename", path, errno));
  }
  cleanup::clearPending();
  return {};
}

// Replaces an existing file: a regular file with one link through a
// temporary file and a rename, one with several links in place, so that
// every link sees the new content, and anything else (a device, a FIFO) by
// writing into it, since a rename would replace the node itself.
Status replaceExisting(const Resolved& resolved, const std::string& path, std::string_view data) {
  if (!S_ISREG(resolved.st.st_mode)) return writeInPlace(resolved.dir, path, data);
  if (resolved.st.st_nlink > 1) return rewriteLinked(resolved.dir, path, data);
  return replaceWithTemp(resolved.dir, resolved.st, path, data);
}

}  // namespace

// Most files of a run are new, so the exclusive create comes first: it asks
// whether anything is at path and opens the new file in one call. It never
// follows a link (an existing one, dangling or not, makes it fail), and
// where it fails for another reason, opening any file there would fail the
// same way.
Status writeFile(const std::string& path, std::string_view data) {
  cleanup::installOnce();
  Result<bool> written = writeNew(AT_FDCWD, path, path, data);
  if (!written) return fail(written.error());
  if (*written) return {};
  Result<Resolved> resolved = followLinks(path);
  if (!resolved) return fail(resolved.error());
  if (!resolved->exists) {
    // A dangling link: the file it names is created.
    written = writeNew(resolved->dir.fd(), resolved->dir.name(), path, data);
    if (!written) return fail(written.error());
    if (*written) return {};
    // Created by someone else since the lookup: replace it like any other.
    resolved = followLinks(path);
    if (!resolved) return fail(resolved.error());
  }
  return replaceExisting(*resolved, path, data);
}

}  // namespace vask::fs
