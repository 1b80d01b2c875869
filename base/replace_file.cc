// Crash-safe replacement of a file: a run that fails or is interrupted leaves
// either the old file or the new one, whole, never a truncated mix; a file
// that did not exist is either written whole or removed again (short of a
// kill that no handler can catch).

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fs.h"
#include "base/fs_ops.h"

namespace vask::fs {
namespace {

// The file being written that is ours to remove (a temporary file, or a new
// file created in place), so that a terminating signal can remove it. Only
// async-signal-safe calls touch these from the handler.
char gPending[PATH_MAX + 1];
volatile sig_atomic_t gHavePending = 0;

// The plain system call, not ops::unlink: only it is async-signal-safe.
void removePendingAndDie(int sig) {
  if (gHavePending) ::unlink(gPending);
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

// The file that path finally names once symbolic links are followed, with
// what lstat says about it; the link's own directory anchors a relative
// link. A path that cannot be looked at is returned as it is, as missing,
// for the open that follows to report.
struct Resolved {
  std::string path;
  bool exists = false;
  struct stat st {};
};

Result<Resolved> followLinks(const std::string& path) {
  Resolved r{path};
  for (int hops = 0;; ++hops) {
    if (ops::lstat(r.path.c_str(), &r.st) != 0) return r;
    if (!S_ISLNK(r.st.st_mode)) {
      r.exists = true;
      return r;
    }
    if (hops == 40) return fail(pathError("open", path, ELOOP));
    std::string target(static_cast<size_t>(r.st.st_size > 0 ? r.st.st_size : PATH_MAX), '\0');
    const ssize_t n = ops::readlink(r.path.c_str(), target.data(), target.size());
    if (n < 0) return fail(pathError("open", path, errno));
    target.resize(static_cast<size_t>(n));
    if (!target.empty() && target[0] == '/') {
      r.path = std::move(target);
    } else {
      const size_t slash = r.path.rfind('/');
      r.path = (slash == std::string::npos ? std::string() : r.path.substr(0, slash + 1)) + target;
    }
  }
}

void setPending(const std::string& file) {
  if (file.size() > PATH_MAX) return;
  std::memcpy(gPending, file.c_str(), file.size() + 1);
  gHavePending = 1;
}

Status writeAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ops::write(fd, data.data(), data.size());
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
  const int fd = ops::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return fail(pathError("open", path, errno));
  Status s = writeAll(fd, data, path);
  if (ops::close(fd) != 0 && s) s = fail(pathError("write", path, errno));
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
    const int fd = ops::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A file that does not exist yet has no earlier content to protect, so it
// is created in place: exclusively, so that it is ours, and removed again
// if it cannot be written whole. That saves the temporary file's rename,
// a directory update that costs as much as a quarter of the whole write.
// Returns false, having touched nothing, when something is at target.
Result<bool> writeNew(const std::string& target, const std::string& path, std::string_view data) {
  const int fd = ops::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    return fail(pathError("open", path, errno));
  }
  setPending(target);
  Status s = writeAll(fd, data, path);
  if (ops::close(fd) != 0 && s) s = fail(pathError("write", path, errno));
  if (!s) ops::unlink(target.c_str());
  gHavePending = 0;
  if (!s) return fail(s.error());
  return true;
}

// Writes a new temporary file beside target and renames it over target.
Status replaceWithTemp(const Resolved& resolved, const std::string& path, std::string_view data) {
  const std::string& target = resolved.path;
  const bool exists = resolved.exists;
  const struct stat& st = resolved.st;
  if (exists && !S_ISREG(st.st_mode)) return writeInPlace(target, path, data);
  if (exists) {
    // Refuse a file that may not be written, exactly as opening it would;
    // the directory's permissions alone must not let it be replaced.
    const int fd = ops::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(pathError("open", path, errno));
    ops::close(fd);
  }

  std::string tempPath;
  const int fd = createTemp(target, tempPath);
  if (fd < 0) return fail(pathError("open", path, errno));
  setPending(tempPath);
  auto discard = [&](Error error) -> Status {
    ops::unlink(tempPath.c_str());
    gHavePending = 0;
    return fail(std::move(error));
  };

  if (exists) {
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
  }
  if (Status s = writeAll(fd, data, path); !s) {
    ops::close(fd);
    return discard(s.error());
  }
  if (ops::close(fd) != 0) return discard(pathError("write", path, errno));
  if (ops::rename(tempPath.c_str(), target.c_str()) != 0) return discard(pathError("rename", path, errno));
  gHavePending = 0;
  return {};
}

}  // namespace

// Most files of a run are new, so the exclusive create comes first: it asks
// whether anything is at path and opens the new file in one call. It never
// follows a link (an existing one, dangling or not, makes it fail), and
// where it fails for another reason, opening any file there would fail the
// same way.
Status writeFile(const std::string& path, std::string_view data) {
  installSignalCleanupOnce();
  Result<bool> written = writeNew(path, path, data);
  if (!written) return fail(written.error());
  if (*written) return {};
  Result<Resolved> resolved = followLinks(path);
  if (!resolved) return fail(resolved.error());
  if (!resolved->exists) {
    // A dangling link: the file it names is created.
    written = writeNew(resolved->path, path, data);
    if (!written) return fail(written.error());
    if (*written) return {};
    // Created by someone else since the lookup: replace it like any other.
    resolved = followLinks(path);
    if (!resolved) return fail(resolved.error());
  }
  return replaceWithTemp(*resolved, path, data);
}

}  // namespace vask::fs
