// Crash-safe replacement of a file: a run that fails or is interrupted leaves
// either the old file or the new one, whole, never a truncated mix.

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fs.h"

namespace vask::fs {
namespace {

// The temporary file being written, so that a terminating signal can remove
// it. Only async-signal-safe calls touch these from the handler.
char gPendingTemp[PATH_MAX + 1];
volatile sig_atomic_t gHavePending = 0;

void removePendingAndDie(int sig) {
  if (gHavePending) ::unlink(gPendingTemp);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void installSignalCleanupOnce() {
  static const bool installed = [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction old;
      // A signal the caller chose to ignore stays ignored.
      if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      struct sigaction sa {};
      sa.sa_handler = removePendingAndDie;
      sigemptyset(&sa.sa_mask);
      ::sigaction(sig, &sa, nullptr);
    }
    // Exceeding the file-size limit must show up as a write error ("file too
    // large"), not kill the process halfway through a write.
    ::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)installed;
}

// The file that path finally names once symbolic links are followed; the
// link's own directory anchors a relative link. A path that cannot be looked
// at is returned as it is, for the open that follows to report.
Result<std::string> followLinks(const std::string& path) {
  std::string p = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    if (hops == 40) return fail(pathError("open", path, ELOOP));
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n < 0) return fail(pathError("open", path, errno));
    target.resize(static_cast<size_t>(n));
    if (!target.empty() && target[0] == '/') {
      p = std::move(target);
    } else {
      const size_t slash = p.rfind('/');
      p = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + target;
    }
  }
}

Status writeAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(pathError("write", path, errno));
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// Writes in place, for targets that are not regular files (a device, a
// FIFO): renaming over them would replace the node itself.
Status writeInPlace(const std::string& target, const std::string& path, std::string_view data) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return fail(pathError("open", path, errno));
  Status s = writeAll(fd, data, path);
  if (::close(fd) != 0 && s) s = fail(pathError("write", path, errno));
  return s;
}

// Creates a new temporary file beside target; the name is hidden, marks its
// origin and stays within NAME_MAX.
int createTemp(const std::string& target, std::string& tempPath) {
  static unsigned counter = 0;
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = target.substr(dir.size()).substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const unsigned long tag = (static_cast<unsigned long>(::getpid()) << 20) ^
                              static_cast<unsigned long>(ts.tv_nsec) ^ (++counter * 2654435761u);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%08lx", tag & 0xffffffffUL);
    tempPath = dir + "." + name + suffix;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

Status writeFile(const std::string& path, std::string_view data) {
  installSignalCleanupOnce();
  Result<std::string> resolved = followLinks(path);
  if (!resolved) return fail(resolved.error());
  const std::string& target = *resolved;

  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return writeInPlace(target, path, data);
  if (exists) {
    // Refuse a file that may not be written, exactly as opening it would;
    // the directory's permissions alone must not let it be replaced.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(pathError("open", path, errno));
    ::close(fd);
  }

  std::string tempPath;
  const int fd = createTemp(target, tempPath);
  if (fd < 0) return fail(pathError("open", path, errno));
  if (tempPath.size() <= PATH_MAX) {
    std::memcpy(gPendingTemp, tempPath.c_str(), tempPath.size() + 1);
    gHavePending = 1;
  }
  auto discard = [&](Error error) -> Status {
    ::unlink(tempPath.c_str());
    gHavePending = 0;
    return fail(std::move(error));
  };

  if (exists) {
    // The replacement keeps the old file's owner (where allowed) and bits.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(fd, st.st_uid, st.st_gid);
    ::fchmod(fd, st.st_mode & 07777);
  }
  if (Status s = writeAll(fd, data, path); !s) {
    ::close(fd);
    return discard(s.error());
  }
  if (::close(fd) != 0) return discard(pathError("write", path, errno));
  if (::rename(tempPath.c_str(), target.c_str()) != 0) return discard(pathError("rename", path, errno));
  gHavePending = 0;
  return {};
}

}  // namespace vask::fs
