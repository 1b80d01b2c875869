#include "base/linked_rewrite_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "base/fd_io_posix.h"
#include "base/os_error_posix.h"
#include "base/fs_ops_posix.h"
#include "base/signal_cleanup_posix.h"
#include "base/target_dir_posix.h"

namespace vask::fs {
namespace {

// Writes earlier back over the file open as fd (opened again when fd is
// -1) and closes it; true when the file holds earlier whole again. Only
// bytes the file held before are written, so this needs no more room than
// it has.
bool putBack(int fd, const TargetDir& dir, const std::string& earlier, const std::string& path) {
  if (fd < 0) fd = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  cleanup::setRestore(fd, earlier);
  bool whole = writeAllAtStart(fd, earlier, path) && ops::ftruncate(fd, static_cast<off_t>(earlier.size())) == 0;
  if (whole) cleanup::clearRestore();
  // A failed close may mean that a write did not reach the file after all.
  if (ops::close(fd) != 0) whole = false;
  if (!whole) cleanup::keepPendingOnSignal();
  return whole;
}

// The new content over the old from the start, then cut to its length, so
// that the bytes of the earlier file are never given up before the end and
// a text no longer than the old one needs no room beyond the file's own.
Status overwrite(int fd, const std::string& path, std::string_view data) {
  Status s = writeAllAtStart(fd, data, path);
  if (s && ops::ftruncate(fd, static_cast<off_t>(data.size())) != 0) s = fail(pathError("truncate", path, errno));
  return s;
}

// A file that may be written but not read: nothing of it can be kept, so
// it is written as the truncating open would write it.
Status rewriteUnreadable(const TargetDir& dir, const std::string& path, std::string_view data) {
  const int fd = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return fail(pathError("open", path, errno));
  Status s = overwrite(fd, path, data);
  if (ops::close(fd) != 0 && s) s = fail(pathError("write", path, errno));
  return s;
}

// A hidden copy of earlier beside the file, registered for removal; false
// (and nothing on disk) when the directory takes none, which leaves the
// copy in memory alone.
bool makeCopy(const TargetDir& dir, const std::string& earlier, const std::string& path, std::string& copyName) {
  int copyFd;
  {
    const cleanup::TerminationBlocked blocked;
    copyFd = dir.createTemp(0600, copyName);
    if (copyFd < 0) return false;
    cleanup::setPending(dir.fd(), copyName);
  }
  const bool written = static_cast<bool>(writeAll(copyFd, earlier, path));
  const bool whole = ops::close(copyFd) == 0 && written;
  if (!whole) {
    ops::unlinkat(dir.fd(), copyName.c_str(), 0);
    cleanup::clearPending();
  }
  return whole;
}

}  // namespace

Status rewriteInPlace(const TargetDir& dir, const std::string& path, std::string_view data, bool copyBeside) {
  // Open for reading too, for the copy; a file that may not be written is
  // refused here, with the error that opening it for writing gives.
  int fd = ops::openat(dir.fd(), dir.name().c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    const int probe = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe >= 0) {
      ops::close(probe);
      return rewriteUnreadable(dir, path, data);
    }
    errno = EACCES;
  }
  if (fd < 0) return fail(pathError("open", path, errno));
  std::string earlier;
  int err;
  try {
    err = readAll(fd, earlier);
  } catch (const std::bad_alloc&) {
    ops::close(fd);
    throw;
  }
  if (err != 0) {
    ops::close(fd);
    return fail(pathError("read", path, err));
  }

  std::string copyName;
  bool haveCopy;
  try {
    haveCopy = copyBeside && makeCopy(dir, earlier, path, copyName);
  } catch (const std::bad_alloc&) {
    ops::close(fd);
    throw;
  }

  // From here a failure, or a signal, puts the earlier content back.
  cleanup::setRestore(fd, earlier);
  Status s;
  try {
    s = overwrite(fd, path, data);
    if (s) {
      cleanup::clearRestore();
      const int closed = ops::close(fd);
      fd = -1;
      if (closed != 0) {
        const int closeErr = errno;
        // The new content may not be whole after all, and the descriptor
        // that a signal would restore through is gone: keep the copy.
        cleanup::keepPendingOnSignal();
        s = fail(pathError("write", path, closeErr));
      }
    }
  } catch (const std::bad_alloc&) {
    // Only the message of a failure allocates here: the content goes back
    // before memory running out ends the run.
    if (putBack(fd, dir, earlier, path) && haveCopy) ops::unlinkat(dir.fd(), copyName.c_str(), 0);
    cleanup::clearPending();
    cleanup::clearRestore();
    throw;
  }
  if (s) {
    if (!haveCopy) return {};
    if (ops::unlinkat(dir.fd(), copyName.c_str(), 0) != 0) {
      const int unlinkErr = errno;
      cleanup::clearPending();
      return fail(pathError("remove", dir.pathOf(copyName), unlinkErr));
    }
    cleanup::clearPending();
    return {};
  }

  const bool restored = putBack(fd, dir, earlier, path);
  if (restored && (!haveCopy || ops::unlinkat(dir.fd(), copyName.c_str(), 0) == 0)) {
    cleanup::clearPending();
    return s;
  }
  cleanup::clearPending();  // first: the copy is no longer ours to remove
  cleanup::clearRestore();
  if (!haveCopy) return fail(s.error().message() + "; the earlier content could not be put back");
  return fail(s.error().message() + "; the earlier content is kept in " + dir.pathOf(copyName));
}

}  // namespace vask::fs
