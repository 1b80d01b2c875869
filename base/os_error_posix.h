// The errors of the POSIX file seam, worded as Go's *PathError prints them:
// the operation, the path as the caller gave it, and strerror's reason with
// a lower-case first letter, as Go's syscall.Errno texts have it.
#pragma once

#include <string_view>

#include "base/error.h"

namespace vask::fs {

Error pathError(std::string_view op, std::string_view path, int errnum);

}  // namespace vask::fs
