// The directory that holds a file being replaced, open as a descriptor, and
// the file's name in it: the file, and the files beside it, are looked at,
// created, renamed and removed relative to the descriptor, so that no path
// longer than the target's own ever reaches the system (a temporary name is
// longer than the target's, and so is the path of a symbolic link's target
// joined to the link's directory; near PATH_MAX either would not fit).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::fs {

class TargetDir {
 public:
  // Opens the directory of target, a path relative to the directory atFd
  // (AT_FDCWD: the working directory); shownDir is how atFd is written in
  // messages ("" or ending in '/'), path the path that errors name:
  // "open PATH: reason".
  static Result<TargetDir> open(int atFd, const std::string& target, const std::string& shownDir,
                                const std::string& path);

  TargetDir(TargetDir&& other) noexcept;
  TargetDir& operator=(TargetDir&& other) noexcept;
  ~TargetDir();

  int fd() const { return fd_; }
  // The target's last element, relative to fd().
  const std::string& name() const { return name_; }
  // The directory as messages write it: "" or ending in '/'.
  const std::string& shownDir() const { return dir_; }
  // An entry of the directory as a path like the target's, for messages.
  std::string pathOf(std::string_view entry) const { return dir_ + std::string(entry); }

  // Creates the hidden file beside the target that holds what is not
  // complete yet, with the bits mode: tempName() (base/leftovers_posix.h),
  // which an earlier run that was killed may have left and which is removed
  // first. Returns the descriptor, or -1 with errno set.
  int createTemp(mode_t mode, std::string& tempName) const;

  // ".NAME.vask-new", within NAME_MAX.
  std::string tempName() const;

  // ".NAME.vask-old": the complete copy of the target's earlier content
  // during a rewrite in place.
  std::string copyName() const;

 private:
  TargetDir(int fd, std::string dir, std::string name) : fd_(fd), dir_(std::move(dir)), name_(std::move(name)) {}

  int fd_;
  std::string dir_;
  std::string name_;
};

}  // namespace vask::fs
