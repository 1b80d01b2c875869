#include "base/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/fd_io_posix.h"
#include "base/fs_ops_posix.h"
#include "base/os_error_posix.h"

namespace vask::fs {

Result<std::string> readFile(const std::string& path) {
  const int fd = ops::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(pathError("open", path, errno));
  std::string content;
  struct stat st;
  if (ops::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    // One extra byte lets the final read see EOF without growing the buffer.
    content.reserve(static_cast<size_t>(st.st_size) + 1);
  }
  if (content.capacity() > 0) {
    // Read straight into the reserved buffer: no second copy of a large schema.
    content.resize(content.capacity());
    size_t used = 0;
    for (;;) {
      if (used == content.size()) content.resize(content.size() * 2);
      const ssize_t n = ops::read(fd, content.data() + used, content.size() - used);
      if (n > 0) {
        used += static_cast<size_t>(n);
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        const int err = errno;
        ops::close(fd);
        return fail(pathError("read", path, err));
      }
    }
    content.resize(used);
  } else if (const int err = readAll(fd, content); err != 0) {
    ops::close(fd);
    return fail(pathError("read", path, err));
  }
  ops::close(fd);
  return content;
}

bool isMissing(const std::string& path) {
  struct stat st;
  return ops::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

Status makeDir(const std::string& path, mode_t perm) {
  if (ops::mkdir(path.c_str(), perm) != 0) return fail(pathError("mkdir", path, errno));
  return {};
}

Status mkdirAll(const std::string& path, mode_t perm) {
  // Walk up from path to the first element that exists, then create the
  // missing ones on the way back down. A loop, not recursion: a path can
  // hold tens of thousands of elements.
  std::vector<size_t> missing;  // lengths of the prefixes to create, deepest first
  size_t len = path.size();
  for (;;) {
    const std::string prefix = path.substr(0, len);
    struct stat st;
    if (ops::stat(prefix.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) break;
      return fail(pathError("mkdir", prefix, ENOTDIR));
    }
    missing.push_back(len);
    size_t i = len;
    while (i > 0 && path[i - 1] == '/') --i;
    size_t j = i;
    while (j > 0 && path[j - 1] != '/') --j;
    if (j <= 1) break;
    len = j - 1;
  }
  // Outermost first.
  std::reverse(missing.begin(), missing.end());
  for (const size_t length : missing) {
    const std::string prefix = path.substr(0, length);
    if (ops::mkdir(prefix.c_str(), perm) != 0) {
      const int err = errno;
      // Paths like "foo/." fail with EEXIST although the directory is there.
      struct stat st;
      if (ops::lstat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      return fail(pathError("mkdir", prefix, err));
    }
  }
  return {};
}

}  // namespace vask::fs
