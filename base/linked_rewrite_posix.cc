#include "base/linked_rewrite_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "base/fd_io_posix.h"
#include "base/os_error_posix.h"
#include "base/fs_ops_posix.h"
#include "base/leftovers_posix.h"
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

// What became of the copy beside the file.
enum class Copy { Made, None, Stuck };

// A copy of earlier beside the file, registered for removal: written under
// the name of what is not complete yet, then renamed to the copy's own
// name, which therefore only ever names a whole copy (base/leftovers_posix.h).
// None (and nothing on disk) when the directory takes none, which leaves
// the copy in memory alone; Stuck, with the errno in removeErr and the
// name in tempName, when what was written of it cannot be removed again.
Copy makeCopy(const TargetDir& dir, const std::string& earlier, const std::string& path, const std::string& copyName,
              std::string& tempName, int& removeErr) {
  int copyFd;
  {
    const cleanup::TerminationBlocked blocked;
    copyFd = dir.createTemp(0600, tempName);
    if (copyFd < 0) return Copy::None;
    cleanup::setPending(dir.fd(), tempName);
  }
  const bool written = static_cast<bool>(writeAll(copyFd, earlier, path));
  bool whole = ops::close(copyFd) == 0 && written;
  if (whole) {
    const cleanup::TerminationBlocked blocked;
    whole = ops::renameat(dir.fd(), tempName.c_str(), dir.fd(), copyName.c_str()) == 0;
    if (whole) cleanup::setPending(dir.fd(), copyName);
  }
  if (whole) return Copy::Made;
  const bool removed = ops::unlinkat(dir.fd(), tempName.c_str(), 0) == 0;
  removeErr = errno;
  cleanup::clearPending();
  return removed ? Copy::None : Copy::Stuck;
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
  // A complete copy beside the file is what a rewrite that was killed left:
  // its text is the file's earlier content, whatever the file holds now
  // (perhaps the new text over the start of the old). It is put back
  // should this rewrite fail, a signal included, and goes as this one's own.
  const std::string copyName = dir.copyName();
  std::string earlier;
  bool haveCopy = false;
  int err = 0;
  const char* failedOp = "read";
  std::string failedPath = path;
  try {
    if (copyBeside) {
      err = leftovers::readCopy(dir.fd(), copyName, earlier, haveCopy, failedOp);
      if (err != 0) failedPath = dir.pathOf(copyName);
      if (haveCopy) {
        cleanup::setRestore(fd, earlier);
        cleanup::setPending(dir.fd(), copyName);
        (void)leftovers::clear(dir.fd(), dir.tempName());  // an unfinished one of a still earlier kill
      }
    }
    if (err == 0 && !haveCopy) {
      failedOp = "read";
      err = readAll(fd, earlier);
      if (err == 0 && copyBeside) {
        std::string tempName;
        switch (makeCopy(dir, earlier, path, copyName, tempName, err)) {
          case Copy::Made:
            haveCopy = true;
            err = 0;
            break;
          case Copy::None:
            err = 0;
            break;
          case Copy::Stuck:
            // The file is untouched; the error names what is left.
            failedOp = "remove";
            failedPath = dir.pathOf(tempName);
            break;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    cleanup::clearRestore();
    cleanup::clearPending();
    ops::close(fd);
    throw;
  }
  if (err != 0) {
    ops::close(fd);
    return fail(pathError(failedOp, failedPath, err));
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
