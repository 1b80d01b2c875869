/*
 * Each loop repeats one system call until it has moved every byte, since a single call may move
 * fewer than asked. The functions on the descriptor's own offset work with a bare errno, and those
 * that take a path turn it into an error naming that path.
 */
#include "base/fd_io_posix.h"

#include <cerrno>

#include "base/os_error_posix.h"
#include "base/fs_ops_posix.h"

namespace vask::fs {

int readAll(int fd, std::string& out) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ops::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
}

int writeAllOrErrno(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ops::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // After a short write of 4 bytes out of 10, the next call offers the last 6.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

Status writeAll(int fd, std::string_view data, const std::string& path) {
  if (const int err = writeAllOrErrno(fd, data); err != 0) return fail(pathError("write", path, err));
  return {};
}

Status writeAllAtStart(int fd, std::string_view data, const std::string& path) {
  size_t done = 0;
  return writeAllAtStart(fd, data, path, done);
}

Status writeAllAtStart(int fd, std::string_view data, const std::string& path, size_t& done) {
  // Starts from 0 whatever the caller left in done.
  for (done = 0; done < data.size();) {
    const ssize_t n = ops::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(pathError("write", path, errno));
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace vask::fs
