#include "base/target_dir_posix.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/os_error_posix.h"
#include "base/fs_ops_posix.h"
#include "base/fs_platform_posix.h"

namespace vask::fs {

Result<TargetDir> TargetDir::open(int atFd, const std::string& target, const std::string& shownDir,
                                  const std::string& path) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = target.substr(dir.size());
  if (name.empty()) name = ".";  // a link to "dir/" names the directory itself
  // O_PATH: only the directories above need to be searchable, as for the
  // target itself.
  const int fd = ops::openat(atFd, dir.empty() ? "." : dir.c_str(), kDirLookupFlags);
  if (fd < 0) return fail(pathError("open", path, errno));
  return TargetDir(fd, shownDir + dir, std::move(name));
}

TargetDir::TargetDir(TargetDir&& other) noexcept
    : fd_(other.fd_), dir_(std::move(other.dir_)), name_(std::move(other.name_)) {
  other.fd_ = -1;
}

TargetDir& TargetDir::operator=(TargetDir&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ops::close(fd_);
    fd_ = other.fd_;
    dir_ = std::move(other.dir_);
    name_ = std::move(other.name_);
    other.fd_ = -1;
  }
  return *this;
}

// Nothing was written through the descriptor, so a failed close loses nothing.
TargetDir::~TargetDir() {
  if (fd_ >= 0) ops::close(fd_);
}

std::string TargetDir::tempName() const {
  static unsigned counter = 0;
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  const unsigned long tag = (static_cast<unsigned long>(::getpid()) << 20) ^ static_cast<unsigned long>(ts.tv_nsec) ^
                            (static_cast<unsigned long>(++counter) * 2654435761u);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp%08lx", tag & 0xffffffffUL);
  return "." + name_.substr(0, 200) + suffix;
}

int TargetDir::createTemp(mode_t mode, std::string& tempName) const {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = this->tempName();
    const int fd = ops::openat(fd_, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace vask::fs
