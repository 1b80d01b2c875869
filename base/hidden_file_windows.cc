/*
 * Derives the hidden names beside a target from its last path element and manages the file that
 * carries the first of them. A PendingFile is marked for deletion as soon as it exists and is open
 * for writing through its handle; placing it takes the mark off and renames it, while closing it
 * unplaced lets the system delete it. Both steps need that one handle, so place comes after create
 * and before close. Reading and removing by path count a missing file as success.
 */
#include "base/hidden_file_windows.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/handle_io_windows.h"
#include "base/leftover_names.h"
#include "base/os_error_windows.h"
#include "base/signal_cleanup_windows.h"
#include "base/wide_path_windows.h"

namespace vask::fs {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool setDeletePending(HANDLE h, bool pending) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = pending ? TRUE : FALSE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info) != 0;
}

// The NT form of a Win32 path, which a rename through a handle takes.
std::wstring ntPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return L"";
  std::wstring full(size, L'\0');
  // The first call counts the terminating null and the second does not, so this drops it: 5, then
  // 4, for "C:\a".
  full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return L"\\??\\" + full.substr(4);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

// Renames the file open as h to the Win32 path to; 0 or the error code. A
// file marked for deletion can no longer be opened by its path, so only
// its own handle can move it.
DWORD renameHandle(HANDLE h, const std::wstring& to, bool replace) {
  const std::wstring nt = ntPath(to);
  if (nt.empty()) return GetLastError();
  std::string buf(sizeof(FILE_RENAME_INFO) + nt.size() * sizeof(wchar_t), '\0');
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  // In bytes, without a terminator: 10 characters give 20.
  info->FileNameLength = static_cast<DWORD>(nt.size() * sizeof(wchar_t));
  std::copy(nt.begin(), nt.end(), info->FileName);
  if (!SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buf.size()))) return GetLastError();
  return 0;
}

// A missing parent directory counts too, since nothing can have the name then.
bool gone(DWORD err) { return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND; }

}  // namespace

size_t nameStart(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && !isSeparator(path[i - 1])) --i;
  // "C:x.go" has no separator, but its name starts at 2, so the hidden name goes after the colon.
  if (i == 0 && path.size() >= 2 && path[1] == ':') i = 2;
  return i;
}

std::string newPathOf(const std::string& path) {
  const size_t at = nameStart(path);
  return path.substr(0, at) + leftovers::newName(path.substr(at));
}

std::string copyPathOf(const std::string& path) {
  const size_t at = nameStart(path);
  return path.substr(0, at) + leftovers::copyName(path.substr(at));
}

PendingFile::PendingFile(const std::string& target) : path_(newPathOf(target)) {}

DWORD PendingFile::create() {
  const cleanup::Step step;
  const std::optional<std::wstring> wide = systemPath(path_);
  if (!wide) return kGoEINVAL;
  for (int attempt = 0;; ++attempt) {
    h_ = CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h_ != INVALID_HANDLE_VALUE) break;
    const DWORD err = GetLastError();
    // Only a name clash is tried again, and the third clash is returned as the error.
    if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt == 2) return err;
    // Left by a kill: it goes.
    if (!DeleteFileW(wide->c_str()) && !gone(GetLastError())) return err;
  }
  if (setDeletePending(h_, true)) return 0;
  const DWORD err = GetLastError();
  // The handle shares nothing, so it has to be closed before the file can be deleted by path.
  CloseHandle(h_);
  h_ = INVALID_HANDLE_VALUE;
  DeleteFileW(wide->c_str());
  return err;
}

DWORD PendingFile::place(const std::wstring& to, FILE_BASIC_INFO basic, bool replace) {
  DWORD err = 0;
  // The mark comes off first: left on, it would delete the renamed file when the handle closes.
  if (!setDeletePending(h_, false) || !SetFileInformationByHandle(h_, FileBasicInfo, &basic, sizeof basic)) {
    err = GetLastError();
  } else {
    err = renameHandle(h_, to, replace);
  }
  if (err != 0) setDeletePending(h_, true);
  return err;
}

DWORD PendingFile::close() {
  DWORD err = 0;
  if (h_ != INVALID_HANDLE_VALUE && !CloseHandle(h_)) err = GetLastError();
  // Reset even after a failed close, so that the destructor does not close the handle a second
  // time.
  h_ = INVALID_HANDLE_VALUE;
  return err;
}

DWORD readIfThere(const std::string& path, std::string& content, bool& found, const char*& failedOp) {
  found = false;
  failedOp = "open";
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return kGoEINVAL;
  const HANDLE h = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    // A missing file returns 0 with found still false and content untouched.
    return gone(err) ? 0 : err;
  }
  failedOp = "read";
  content.clear();
  DWORD err = 0;
  try {
    err = readAll(h, content);
  } catch (const std::bad_alloc&) {
    // Appending to content can run out of memory, and nothing else would close the handle then.
    CloseHandle(h);
    throw;
  }
  CloseHandle(h);  // read only: a failed close loses nothing
  if (err != 0) return err;
  // Set only after a complete read; after a failed one content may hold just the first part.
  found = true;
  return 0;
}

bool isThere(const std::string& path) {
  const std::optional<std::wstring> wide = systemPath(path);
  return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD removeIfThere(const std::string& path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return kGoEINVAL;
  if (DeleteFileW(wide->c_str())) return 0;
  const DWORD err = GetLastError();
  return gone(err) ? 0 : err;
}

}  // namespace vask::fs
