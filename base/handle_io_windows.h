// Reading and writing whole texts through a Windows file handle, with the
// error code of the call that failed.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace vask::fs {

// All of data at the handle's position; 0 or the error code.
DWORD writeAll(HANDLE h, std::string_view data);

// The file becomes data from its start, cut to its length; 0 or the code,
// with truncated telling whether the cut was what failed.
DWORD overwrite(HANDLE h, std::string_view data, bool& truncated);

// Everything from the handle's position to the end, appended to out; 0 or
// the error code.
DWORD readAll(HANDLE h, std::string& out);

}  // namespace vask::fs
