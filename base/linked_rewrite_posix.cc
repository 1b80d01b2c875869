#include "base/linked_rewrite_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <string_view>

#include "base/fd_io_posix.h"
#include "base/os_error_posix.h"
#include "base/fs_ops_posix.h"
#include "base/leftovers_posix.h"
#include "base/signal_cleanup_posix.h"
#include "base/target_dir_posix.h"

namespace vask::fs {
namespace {

// How far a rewrite in place has changed the file: the leading bytes that
// may differ from the earlier content (SIZE_MAX: any), and the file's
// length now.
struct Changed {
  size_t bytes = 0;
  size_t length = 0;
};

// Writes earlier back over the file open as fd (opened again when fd is
// -1) and closes it; true when the file holds earlier whole again. Only
// the bytes that changed are written, and the file is cut only where its
// length changed: a full btrfs refuses even a truncation to the length a
// file has, and a write over bytes that are already right.
bool putBack(int fd, const TargetDir& dir, const std::string& earlier, const std::string& path, Changed changed) {
  if (fd < 0) fd = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  cleanup::setRestore(fd, earlier);
  const std::string_view changedPart = std::string_view(earlier).substr(0, changed.bytes);
  bool whole = writeAllAtStart(fd, changedPart, path) &&
               (changed.length == earlier.size() || ops::ftruncate(fd, static_cast<off_t>(earlier.size())) == 0);
  if (whole) cleanup::clearRestore();
  // A failed close may mean that a write did not reach the file after all.
  if (ops::close(fd) != 0) whole = false;
  if (!whole) cleanup::keepPendingOnSignal();
  return whole;
}

// The new content over the old from the start, then cut to its length if
// the file is longer, so that the bytes of the earlier file are never given
// up before the end and a text no longer than the old one needs no room
// beyond the file's own. changed starts with the file's length and follows
// what the rewrite changes, also when it fails.
Status overwrite(int fd, const std::string& path, std::string_view data, Changed& changed) {
  size_t written = 0;
  Status s = writeAllAtStart(fd, data, path, written);
  changed.bytes = std::max(changed.bytes, written);
  changed.length = std::max(changed.length, written);
  if (!s || changed.length == data.size()) return s;
  if (ops::ftruncate(fd, static_cast<off_t>(data.size())) != 0) return fail(pathError("truncate", path, errno));
  // The bytes past the new end are gone: all of the earlier ones changed.
  changed.bytes = SIZE_MAX;
  changed.length = data.size();
  return s;
}

// A file that may be written but not read: nothing of it can be kept, so
// it is written as the truncating open would write it.
Status rewriteUnreadable(const TargetDir& dir, const std::string& path, std::string_view data) {
  const int fd = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return fail(pathError("open", path, errno));
  struct stat st;
  Changed changed;
  // A length that cannot be learnt is taken as longer: the file is cut.
  changed.length = ops::fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : SIZE_MAX;
  Status s = overwrite(fd, path, data, changed);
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
  // Opened for writing first, which refuses a file that may not be written
  // with the error that the rewrite's own open gives; then read, for the
  // copy, through an open file of its own: vfat through FUSE (fusefat)
  // writes where the last read of the same open file ended, whatever the
  // offset asked, and so would keep the old text and report success.
  int fd = ops::openat(dir.fd(), dir.name().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(pathError("open", path, errno));
  const int readFd = ops::openat(dir.fd(), dir.name().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (readFd < 0) {
    const int openErr = errno;
    ops::close(fd);
    if (openErr == EACCES) return rewriteUnreadable(dir, path, data);
    return fail(pathError("open", path, openErr));
  }
  // A complete copy beside the file is what a rewrite that was killed left:
  // its text is the file's earlier content, whatever the file holds now
  // (perhaps the new text over the start of the old). It is put back
  // should this rewrite fail, a signal included, and goes as this one's own.
  const std::string copyName = dir.copyName();
  std::string earlier;
  bool haveCopy = false;
  bool fileHoldsEarlier = true;
  int err = 0;
  const char* failedOp = "read";
  std::string failedPath = path;
  try {
    if (copyBeside) {
      err = leftovers::readCopy(dir.fd(), copyName, earlier, haveCopy, failedOp);
      if (err != 0) failedPath = dir.pathOf(copyName);
      if (haveCopy) {
        fileHoldsEarlier = false;
        cleanup::setRestore(fd, earlier);
        cleanup::setPending(dir.fd(), copyName);
        (void)leftovers::clear(dir.fd(), dir.tempName());  // an unfinished one of a still earlier kill
      }
    }
    if (err == 0 && !haveCopy) {
      failedOp = "read";
      err = readAll(readFd, earlier);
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
    ops::close(readFd);
    ops::close(fd);
    throw;
  }
  ops::close(readFd);  // nothing was written through it
  if (err != 0) {
    ops::close(fd);
    return fail(pathError(failedOp, failedPath, err));
  }

  // From here a failure, or a signal, puts the earlier content back.
  cleanup::setRestore(fd, earlier);
  Status s;
  Changed changed;
  changed.length = earlier.size();
  if (!fileHoldsEarlier) {
    // The file may differ from the copy anywhere, in length too: the
    // put-back writes all of the copy and cuts the file.
    changed.bytes = SIZE_MAX;
    changed.length = SIZE_MAX;
  }
  try {
    s = overwrite(fd, path, data, changed);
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
    if (putBack(fd, dir, earlier, path, changed) && haveCopy) ops::unlinkat(dir.fd(), copyName.c_str(), 0);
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

  // No byte changed (every write failed before the first went through):
  // the file is as it was, and the error is the plain one of the call.
  if (changed.bytes == 0 && changed.length == earlier.size()) {
    cleanup::clearRestore();
    if (fd >= 0) ops::close(fd);
    const bool copyStays = haveCopy && ops::unlinkat(dir.fd(), copyName.c_str(), 0) != 0;
    const int unlinkErr = errno;
    cleanup::clearPending();
    if (copyStays) return fail(pathError("remove", dir.pathOf(copyName), unlinkErr));
    return s;
  }
  const bool restored = putBack(fd, dir, earlier, path, changed);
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
