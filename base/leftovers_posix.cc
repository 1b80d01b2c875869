/*
 * Creates, removes and reads hidden files by name relative to an open directory descriptor.
 * createNew relies on clear to free a taken name, while readCopy leaves the file it reads in
 * place.
 */
#include "base/leftovers_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "base/fd_io_posix.h"
#include "base/fs_ops_posix.h"

namespace vask::fs::leftovers {

bool clear(int dirFd, const std::string& name) {
  // ENOENT: gone meanwhile, which frees the name as well.
  return ops::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT;
}

int createNew(int dirFd, const std::string& name, mode_t mode) {
  for (int attempt = 0;; ++attempt) {
    const int fd = ops::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
    // At most three creates: attempts 0 and 1 clear the name and go round again, attempt 2 gives
    // up. errno is set afresh because the unlink may have changed it.
    if (attempt == 2 || !clear(dirFd, name)) {
      errno = EEXIST;
      return -1;
    }
  }
}

int readCopy(int dirFd, const std::string& name, std::string& content, bool& found, const char*& failedOp) {
  found = false;
  failedOp = "open";
  // O_NONBLOCK keeps a FIFO under this name from stalling the open.
  const int fd = ops::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  failedOp = "read";
  content.clear();
  int err;
  try {
    err = readAll(fd, content);
  } catch (const std::bad_alloc&) {
    ops::close(fd);
    throw;
  }
  ops::close(fd);  // read only: a failed close loses nothing
  if (err != 0) return err;
  found = true;
  return 0;
}

}  // namespace vask::fs::leftovers
