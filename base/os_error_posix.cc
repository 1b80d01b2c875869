/*
 * Joins operation, path and the system's reason into one error message.
 */
#include "base/os_error_posix.h"

#include <cstring>
#include <string>

namespace vask::fs {

Error pathError(std::string_view op, std::string_view path, int errnum) {
  std::string reason = std::strerror(errnum);
  // Only ASCII capitals change: 'N' (78) plus 32 is 'n' (110).
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] + 32);
  std::string message;
  message.reserve(op.size() + path.size() + reason.size() + 3);
  message.append(op).append(" ").append(path).append(": ").append(reason);
  return Error(std::move(message));
}

}  // namespace vask::fs
