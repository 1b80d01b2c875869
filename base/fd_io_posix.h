// Whole transfers on an open descriptor, through the calls of base/fs_ops_posix.h,
// each retrying the calls that a signal interrupts.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::fs {

// Appends everything from the descriptor's offset to the end of the file to
// out; returns 0, or the errno of the read that failed.
int readAll(int fd, std::string& out);

// Writes all of data at the descriptor's offset; errors read
// "write PATH: reason".
Status writeAll(int fd, std::string_view data, const std::string& path);

// The same, returning 0 or the errno of the write that failed, for callers
// that choose by the reason.
int writeAllOrErrno(int fd, std::string_view data);

// Writes all of data from the start of the file, whatever the offset.
Status writeAllAtStart(int fd, std::string_view data, const std::string& path);

// The same, counting in done the bytes written, also when a write fails.
Status writeAllAtStart(int fd, std::string_view data, const std::string& path, size_t& done);

}  // namespace vask::fs
