/*
 * Maps each failure to a Win32 error code and lets the system word it, so the expected text
 * follows the machine's own messages.
 */
#include <windows.h>

#include <algorithm>

#include "base/os_error_windows.h"
#include "tests/e2e/os_error_text.h"

namespace vask::e2e {
namespace {

DWORD codeOf(OsFailure failure) {
  switch (failure) {
    case OsFailure::NoSuchFile:
      return ERROR_FILE_NOT_FOUND;
    case OsFailure::NotADirectory:
      return ERROR_PATH_NOT_FOUND;
    case OsFailure::ReadOfADirectory:
      return ERROR_INVALID_HANDLE;
    case OsFailure::NameTooLong:
      return ERROR_FILENAME_EXCED_RANGE;
  }
  return 0;
}

}  // namespace

std::string pathErrorText(const std::string& op, const std::string& path, OsFailure failure) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '/', '\\');
  return op + " " + native + ": " + fs::errorText(codeOf(failure));
}

}  // namespace vask::e2e
