// The errors of the Windows file seam, worded as Go's *PathError prints them
// on Windows: "open PATH: TEXT", where TEXT is the system's own message for
// the error code, asked of FormatMessageW each time (never stored, so that it
// is in the words of the system that runs vask), or for the few errors that
// Go makes up itself (EINVAL, EISDIR) Go's fixed text.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::fs {

// A Windows error code (GetLastError), or one of Go's own below.
using OsError = unsigned long;

// Go's syscall package numbers its own errors from APPLICATION_ERROR (bit 29,
// which no system error has) in the order of its table.
inline constexpr OsError kApplicationError = 1UL << 29;
inline constexpr OsError kGoEINVAL = kApplicationError + 39;  // "invalid argument"
inline constexpr OsError kGoEISDIR = kApplicationError + 42;  // "is a directory"

// The text of code as Go's syscall.Errno.Error gives it: FormatMessageW in
// US English, else in the user's language, less the trailing CR and LF;
// "winapi error #N" when the system has no text for it.
std::string errorText(OsError code);

Error pathError(std::string_view op, std::string_view path, OsError code);

}  // namespace vask::fs
