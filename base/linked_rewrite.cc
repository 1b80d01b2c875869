#include "base/linked_rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/fd_io.h"
#include "base/fs.h"
#include "base/fs_ops.h"
#include "base/signal_cleanup.h"
#include "base/target_dir.h"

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

}  // namespace

Status rewriteLinked(const TargetDir& dir, const std::string& path, std::string_view data) {
  // Open for reading too, for the copy; a file that may not be written is
  // refused here, with the error that opening it for writing gives.
  int fd = ops::openat(dir.fd(), dir.name().c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return fail(pathError("open", path, errno));
  std::string earlier;
  if (const int err = readAll(fd, earlier); err != 0) {
    ops::close(fd);
    return fail(pathError("read", path, err));
  }

  std::string copyName;
  const int copyFd = dir.createTemp(0600, copyName);
  if (copyFd < 0) {
    const int err = errno;
    ops::close(fd);
    return fail(pathError("open", path, err));
  }
  cleanup::setPending(dir.fd(), copyName);
  Status s = writeAll(copyFd, earlier, path);
  if (ops::close(copyFd) != 0 && s) s = fail(pathError("write", path, errno));
  if (!s) {
    ops::close(fd);
    ops::unlinkat(dir.fd(), copyName.c_str(), 0);
    cleanup::clearPending();
    return s;
  }

  // The copy is whole: from here a failure, or a signal, puts the earlier
  // content back. The new content goes over the old from the start, so
  // that the bytes of the earlier file are never given up before the end.
  cleanup::setRestore(fd, earlier);
  s = writeAllAtStart(fd, data, path);
  if (s && ops::ftruncate(fd, static_cast<off_t>(data.size())) != 0) s = fail(pathError("truncate", path, errno));
  if (s) {
    cleanup::clearRestore();
    const int closed = ops::close(fd);
    fd = -1;
    if (closed != 0) {
      const int err = errno;
      // The new content may not be whole after all, and the descriptor
      // that a signal would restore through is gone: keep the copy.
      cleanup::keepPendingOnSignal();
      s = fail(pathError("write", path, err));
    }
  }
  if (s) {
    if (ops::unlinkat(dir.fd(), copyName.c_str(), 0) != 0) {
      const int err = errno;
      cleanup::clearPending();
      return fail(pathError("remove", dir.pathOf(copyName), err));
    }
    cleanup::clearPending();
    return {};
  }

  const bool restored = putBack(fd, dir, earlier, path);
  if (restored && ops::unlinkat(dir.fd(), copyName.c_str(), 0) == 0) {
    cleanup::clearPending();
    return s;
  }
  cleanup::clearPending();  // first: the copy is no longer ours to remove
  cleanup::clearRestore();
  return fail(s.error().message() + "; the earlier content is kept in " + dir.pathOf(copyName));
}

}  // namespace vask::fs
