// The messages of the OS errors that the end-to-end tests meet, as Go prints
// them on the platform of the build: POSIX's fixed texts of Go's
// syscall.Errno (os_error_text_posix.cc), or on Windows the system's own
// texts, asked of FormatMessageW at run time as Go and vask ask for them
// (os_error_text_windows.cc).
#pragma once

#include <string>

namespace vask::e2e {

enum class OsFailure {
  NoSuchFile,        // ENOENT; ERROR_FILE_NOT_FOUND
  NotADirectory,     // ENOTDIR: a file where a directory of the path should be; ERROR_PATH_NOT_FOUND
  ReadOfADirectory,  // EISDIR; ERROR_INVALID_HANDLE, Go's read of a directory it opened
  NameTooLong,       // ENAMETOOLONG; ERROR_FILENAME_EXCED_RANGE
};

// "OP PATH: TEXT" as Go's *PathError gives it, PATH (written with slashes)
// in the separators of the platform, as filepath.Join writes them.
std::string pathErrorText(const std::string& op, const std::string& path, OsFailure failure);

}  // namespace vask::e2e
