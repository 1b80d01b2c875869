// Reads and directories as Go's os package has them on Windows: the path is
// given to the system in UTF-16 and, when long, in the \\?\ form, and errors
// carry the system's own texts (base/os_error_windows.h).
#include <windows.h>

#include <string>
#include <vector>

#include "base/fs.h"
#include "base/os_error_windows.h"
#include "base/wide_path_windows.h"

namespace vask::fs {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// "NUL" in any case: Go's os.Mkdir refuses it without asking the system.
bool isNulName(const std::string& name) {
  return name.size() == 3 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'u' && (name[2] | 0x20) == 'l';
}

// What os.Stat says of path, following links: a directory, something else,
// or nothing (any error).
enum class Kind { Directory, Other, Unknown };

Kind statKind(const std::string& path) {
  if (path.empty()) return Kind::Unknown;
  if (isNulName(path)) return Kind::Other;
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return Kind::Unknown;
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &fa) &&
      (fa.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::Other;
  }
  // A link: what it leads to, as opening it finds.
  const HANDLE h = CreateFileW(wide->c_str(), 0, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Kind::Unknown;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!known) return Kind::Unknown;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::Other;
}

// Whether path's own entry, not followed, is a directory (os.Lstat).
bool lstatIsDir(const std::string& path) {
  const std::optional<std::wstring> wide = systemPath(path);
  WIN32_FILE_ATTRIBUTE_DATA fa;
  return wide && GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &fa) &&
         (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fa.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Go's fixRootDirectory: \\?\c: names the drive only with a backslash after it.
std::string fixRootDirectory(std::string p) {
  if (p.size() == 6 && isSeparator(p[0]) && isSeparator(p[1]) && p[2] == '?' && isSeparator(p[3]) && p[5] == ':') {
    p += '\\';
  }
  return p;
}

}  // namespace

Result<std::string> readFile(const std::string& path) {
  if (path.empty()) return fail(pathError("open", path, ERROR_FILE_NOT_FOUND));
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return fail(pathError("open", path, kGoEINVAL));
  const HANDLE h = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    // Go opens a directory all the same, and its first read fails.
    if (statKind(path) == Kind::Directory) return fail(pathError("read", path, ERROR_INVALID_HANDLE));
    return fail(pathError("open", path, err));
  }
  std::string content;
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size) && size.QuadPart > 0) content.reserve(static_cast<size_t>(size.QuadPart) + 1);
  char buf[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      const DWORD err = GetLastError();
      if (err == ERROR_BROKEN_PIPE) break;  // a pipe's writer is done: Go's end of file
      CloseHandle(h);
      return fail(pathError("read", path, err));
    }
    if (n == 0) break;
    content.append(buf, n);
  }
  CloseHandle(h);
  return content;
}

bool isMissing(const std::string& path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (path.empty()) return true;  // Go's stat of "" says ERROR_PATH_NOT_FOUND
  if (!wide || isNulName(path)) return false;
  if (GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  // The codes that Go's os.IsNotExist takes for "does not exist".
  const DWORD err = GetLastError();
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_BAD_NETPATH;
}

Status makeDir(const std::string& path, mode_t perm) {
  (void)perm;  // Windows has no permission bits; Go ignores them too
  if (isNulName(path)) return fail(pathError("mkdir", path, ERROR_PATH_NOT_FOUND));
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return fail(pathError("mkdir", path, kGoEINVAL));
  if (!CreateDirectoryW(wide->c_str(), nullptr)) return fail(pathError("mkdir", path, GetLastError()));
  return {};
}

Status mkdirAll(const std::string& path, mode_t perm) {
  // Go's recursion as a loop: walk up to the first prefix that exists, then
  // create the missing ones on the way back down. Go's ENOTDIR is
  // ERROR_PATH_NOT_FOUND on Windows, and so is its text.
  std::vector<std::string> missing;  // deepest first
  std::string prefix = path;
  for (;;) {
    const Kind kind = statKind(prefix);
    if (kind == Kind::Directory) break;
    if (kind == Kind::Other) return fail(pathError("mkdir", prefix, ERROR_PATH_NOT_FOUND));
    size_t i = prefix.size();
    while (i > 0 && isSeparator(prefix[i - 1])) --i;
    size_t j = i;
    while (j > 0 && !isSeparator(prefix[j - 1])) --j;
    missing.push_back(prefix);
    if (j <= 1) break;
    prefix = fixRootDirectory(prefix.substr(0, j - 1));
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (Status s = makeDir(*it, perm); !s) {
      // Paths like "foo\." fail although the directory is there.
      if (lstatIsDir(*it)) continue;
      return s;
    }
  }
  return {};
}

}  // namespace vask::fs
