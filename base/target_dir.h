// The directory that holds a file being replaced, open as a descriptor:
// files beside the target are created, renamed and removed relative to it,
// so that no path longer than the target's own ever reaches the system (a
// temporary name is longer than the target's, and near PATH_MAX the whole
// path would not fit).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::fs {

class TargetDir {
 public:
  // Opens the directory of target (a path to a file); a failure reads
  // "open PATH: reason".
  static Result<TargetDir> open(const std::string& target, const std::string& path);

  TargetDir(TargetDir&& other) noexcept;
  TargetDir& operator=(TargetDir&&) = delete;
  ~TargetDir();

  int fd() const { return fd_; }
  // The target's last element, relative to fd().
  const std::string& name() const { return name_; }
  // An entry of the directory as a path like the target's, for messages.
  std::string pathOf(std::string_view entry) const { return dir_ + std::string(entry); }

  // Creates a new hidden file beside the target with the bits mode, its
  // name marking its origin and within NAME_MAX; returns the descriptor,
  // or -1 with errno set.
  int createTemp(mode_t mode, std::string& tempName) const;

 private:
  TargetDir(int fd, std::string dir, std::string name) : fd_(fd), dir_(std::move(dir)), name_(std::move(name)) {}

  int fd_;
  std::string dir_;  // the target's path up to its last element: "" or ending in '/'
  std::string name_;
};

}  // namespace vask::fs
