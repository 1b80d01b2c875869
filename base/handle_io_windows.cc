/*
 * Repeats WriteFile or ReadFile until a whole text has moved, stopping at the first call that
 * fails.
 */
#include "base/handle_io_windows.h"

#include <algorithm>

namespace vask::fs {

DWORD writeAll(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    // WriteFile counts in a DWORD, so a longer text goes in pieces: 2.5 GiB takes three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1 << 30));
    DWORD done = 0;
    if (!WriteFile(h, data.data(), chunk, &done, nullptr)) return GetLastError();
    if (done == 0) return ERROR_WRITE_FAULT;  // a device that takes nothing
    data.remove_prefix(done);
  }
  return 0;
}

DWORD overwrite(HANDLE h, std::string_view data, bool& truncated) {
  truncated = false;
  const LARGE_INTEGER start{};
  if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return GetLastError();
  if (const DWORD err = writeAll(h, data); err != 0) return err;
  truncated = true;
  // The cut falls at the handle's position, which writeAll left right after data: 3 bytes over 10
  // leave 3.
  if (!SetEndOfFile(h)) return GetLastError();
  truncated = false;
  return 0;
}

DWORD readAll(HANDLE h, std::string& out) {
  char buf[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) return GetLastError();
    if (n == 0) return 0;
    out.append(buf, n);
  }
}

}  // namespace vask::fs
