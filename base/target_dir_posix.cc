#include "base/target_dir_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/os_error_posix.h"
#include "base/fs_ops_posix.h"
#include "base/fs_platform_posix.h"
#include "base/leftovers_posix.h"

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

std::string TargetDir::tempName() const { return leftovers::newName(name_); }

std::string TargetDir::copyName() const { return leftovers::copyName(name_); }

int TargetDir::createTemp(mode_t mode, std::string& tempName) const {
  tempName = this->tempName();
  return leftovers::createNew(fd_, tempName, mode);
}

}  // namespace vask::fs
