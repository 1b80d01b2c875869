// How a file is written on Windows so that nothing is ever half done and
// nothing that rewriting it in place would keep is lost; the counterpart of
// write_file_posix.cc.
//
// Every temporary file is created hidden and at once marked for deletion
// (FileDispositionInfo), Windows' nearest thing to an unnamed file: however
// the process ends, the system removes it. Only when it is complete is the
// mark taken off and the file renamed through its own handle to its name, in
// one step that a console event waits for (base/signal_cleanup_windows.h).
//
// A new file is renamed so without replacing anything, and so appears whole
// or not at all. An existing regular file is replaced so only where the new
// file has everything the old one has: a single link, no attribute but
// ARCHIVE or NORMAL (read-only, hidden, system, compressed, encrypted,
// sparse ones are kept by a rewrite alone), the same owner, group, DACL and
// integrity label, no alternate data stream, and a stored name that is the
// name as given, case and all (a rename would give the name the caller's
// case). A rename that the system refuses, as it does over a file that
// another process holds open without FILE_SHARE_DELETE, leaves nothing and
// falls back too. Otherwise the file is rewritten in place through the open
// handle, which keeps all of that: its earlier content is read first, kept
// in a hidden copy beside it where the directory takes one, and written back
// when the rewrite fails.
//
// What is not a regular file (a directory, a device, a pipe, a link that
// leads nowhere) is written as Go's os.WriteFile writes it, with its errors.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "base/fs.h"
#include "base/os_error_windows.h"
#include "base/signal_cleanup_windows.h"
#include "base/wide_path_windows.h"

namespace vask::fs {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Where the last element of path starts: after its last separator, or after
// a drive letter's colon.
size_t nameStart(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && !isSeparator(path[i - 1])) --i;
  if (i == 0 && path.size() >= 2 && path[1] == ':') i = 2;
  return i;
}

// All of data at the handle's position; 0 or the error code.
DWORD writeAll(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1 << 30));
    DWORD done = 0;
    if (!WriteFile(h, data.data(), chunk, &done, nullptr)) return GetLastError();
    if (done == 0) return ERROR_WRITE_FAULT;  // a device that takes nothing
    data.remove_prefix(done);
  }
  return 0;
}

// The file becomes data from its start, cut to its length; 0 or the code,
// with truncated telling whether the cut was what failed.
DWORD overwrite(HANDLE h, std::string_view data, bool& truncated) {
  truncated = false;
  const LARGE_INTEGER start{};
  if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return GetLastError();
  if (const DWORD err = writeAll(h, data); err != 0) return err;
  truncated = true;
  if (!SetEndOfFile(h)) return GetLastError();
  truncated = false;
  return 0;
}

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
  full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return L"\\??\\" + full.substr(4);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

// Renames the file open as h to the Win32 path to; 0 or the error code.
DWORD renameHandle(HANDLE h, const std::wstring& to, bool replace) {
  const std::wstring nt = ntPath(to);
  if (nt.empty()) return GetLastError();
  std::string buf(sizeof(FILE_RENAME_INFO) + nt.size() * sizeof(wchar_t), '\0');
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nt.size() * sizeof(wchar_t));
  std::copy(nt.begin(), nt.end(), info->FileName);
  if (!SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buf.size()))) return GetLastError();
  return 0;
}

// A hidden file of ours beside the target, ".NAME.tmpXXXXXXXX".
class TempFile {
 public:
  explicit TempFile(const std::string& target) : target_(target) {}
  ~TempFile() { close(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file, marked for deletion unless keep; 0 or the error code.
  // The creation and the mark are one step, so that a console event does
  // not end the run between the two; a copy (keep) is made in the step of
  // the rewrite that makes it.
  DWORD create(bool keep) {
    std::optional<cleanup::Step> step;
    if (!keep) step.emplace();
    const size_t at = nameStart(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, ".tmp%08lx",
                    (GetCurrentProcessId() * 2654435761UL ^ GetTickCount() ^ (++counter_ * 40503UL)) & 0xffffffffUL);
      path_ = target_.substr(0, at) + "." + target_.substr(at, 200) + suffix;
      const std::optional<std::wstring> wide = systemPath(path_);
      if (!wide) return kGoEINVAL;
      wide_ = *wide;
      h_ = CreateFileW(wide_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_HIDDEN, nullptr);
      if (h_ != INVALID_HANDLE_VALUE) {
        if (keep || setDeletePending(h_, true)) return 0;
        const DWORD err = GetLastError();
        remove();
        return err;
      }
      const DWORD err = GetLastError();
      if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return err;
    }
    return ERROR_FILE_EXISTS;
  }

  HANDLE handle() const { return h_; }
  const std::string& path() const { return path_; }

  // Takes the deletion mark off, gives the file the attributes and creation
  // time in basic (hidden no more) and renames it to target; 0 or the error
  // code, having marked it for deletion again.
  DWORD place(const std::wstring& target, FILE_BASIC_INFO basic, bool replace) {
    const cleanup::Step step;
    DWORD err = 0;
    if (!setDeletePending(h_, false) || !SetFileInformationByHandle(h_, FileBasicInfo, &basic, sizeof basic)) {
      err = GetLastError();
    } else {
      err = renameHandle(h_, target, replace);
    }
    if (err != 0) {
      setDeletePending(h_, true);
      return err;
    }
    placed_ = true;
    return 0;
  }

  // Closes the file; one not placed is gone then (the mark), or is deleted
  // here (a copy made with keep). 0 or the error code of the close or of
  // the deletion.
  DWORD close() {
    DWORD err = 0;
    if (h_ != INVALID_HANDLE_VALUE && !CloseHandle(h_)) err = GetLastError();
    h_ = INVALID_HANDLE_VALUE;
    return err;
  }
  DWORD remove() {
    close();
    if (wide_.empty() || placed_) return 0;
    if (!DeleteFileW(wide_.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return GetLastError();
    wide_.clear();
    return 0;
  }

 private:
  static inline unsigned long counter_ = 0;
  std::string target_;
  std::string path_;
  std::wstring wide_;
  HANDLE h_ = INVALID_HANDLE_VALUE;
  bool placed_ = false;
};

// Writes as Go's os.WriteFile does: opened with CREATE_ALWAYS, written,
// closed, in the system's words; a directory is Go's EISDIR.
Status writeThrough(const std::string& path, const std::wstring& wide, std::string_view data) {
  const HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    const DWORD attrs = GetFileAttributesW(wide.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) {
      return fail(pathError("open", path, kGoEISDIR));
    }
    return fail(pathError("open", path, err));
  }
  Status s;
  if (const DWORD err = writeAll(h, data); err != 0) s = fail(pathError("write", path, err));
  if (!CloseHandle(h) && s) s = fail(pathError("write", path, GetLastError()));
  return s;
}

enum class Outcome { Done, Exists, NotTaken };

// A file where nothing has the name: NotTaken, having left nothing, when
// the safe way cannot be taken here at all.
Outcome writeNew(const std::string& path, const std::wstring& wide, std::string_view data, Status& status) {
  TempFile temp(path);
  if (temp.create(false) != 0) return Outcome::NotTaken;
  if (const DWORD err = writeAll(temp.handle(), data); err != 0) {
    status = fail(pathError("write", path, err));
    return Outcome::Done;
  }
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;  // what a file that Go creates has
  if (const DWORD err = temp.place(wide, basic, false); err != 0) {
    return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? Outcome::Exists : Outcome::NotTaken;
  }
  if (const DWORD err = temp.close(); err != 0) status = fail(pathError("write", path, err));
  return Outcome::Done;
}

// The owner, group, DACL and label of the open file, as text; empty when
// they cannot be read.
std::wstring securityOf(HANDLE h) {
  constexpr SECURITY_INFORMATION kWhat = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                         DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetSecurityInfo(h, SE_FILE_OBJECT, kWhat, nullptr, nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS) return L"";
  std::wstring text;
  LPWSTR sddl = nullptr;
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, kWhat, &sddl, nullptr)) {
    text = sddl;
    LocalFree(sddl);
  }
  LocalFree(sd);
  return text;
}

// Whether the stored name of the open file is name exactly.
bool storedNameIs(HANDLE h, const std::wstring& name) {
  std::string buf(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t), '\0');
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(buf.data());
  if (!GetFileInformationByHandleEx(h, FileNameInfo, info, static_cast<DWORD>(buf.size()))) return false;
  const std::wstring_view stored(info->FileName, info->FileNameLength / sizeof(wchar_t));
  const size_t slash = stored.find_last_of(L"\\/");
  return stored.substr(slash == std::wstring_view::npos ? 0 : slash + 1) == name;
}

// Whether the open file has no alternate data stream: none on a volume
// without named streams, else only its unnamed one ("::$DATA").
bool noNamedStreams(HANDLE h) {
  DWORD flags = 0;
  if (!GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
  if ((flags & FILE_NAMED_STREAMS) == 0) return true;
  std::string buf(64 * 1024, '\0');
  if (!GetFileInformationByHandleEx(h, FileStreamInfo, buf.data(), static_cast<DWORD>(buf.size()))) return false;
  const auto* info = reinterpret_cast<const FILE_STREAM_INFO*>(buf.data());
  const std::wstring_view only(info->StreamName, info->StreamNameLength / sizeof(wchar_t));
  return info->NextEntryOffset == 0 && only == L"::$DATA";
}

// Replaces the regular file described by info and security (securityOf)
// by a new file with data: false, having changed nothing, when the new file
// cannot take everything the old one has or the rename is refused.
Result<bool> replace(const std::string& path, const std::wstring& wide, const std::wstring& security,
                     const BY_HANDLE_FILE_INFORMATION& info, std::string_view data) {
  TempFile temp(path);
  if (temp.create(false) != 0) return false;
  if (security.empty() || securityOf(temp.handle()) != security) return false;
  if (const DWORD err = writeAll(temp.handle(), data); err != 0) {
    if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL) return false;  // the rewrite needs no room
    return fail(pathError("write", path, err));
  }
  FILE_BASIC_INFO basic{};
  basic.CreationTime.LowPart = info.ftCreationTime.dwLowDateTime;
  basic.CreationTime.HighPart = static_cast<LONG>(info.ftCreationTime.dwHighDateTime);
  basic.FileAttributes = info.dwFileAttributes;
  if (temp.place(wide, basic, true) != 0) return false;
  if (const DWORD err = temp.close(); err != 0) return fail(pathError("write", path, err));
  return true;
}

// Rewrites the regular file open as h (for reading too, when readable) in
// place, its earlier content put back when that fails.
Status rewriteInPlace(const std::string& path, HANDLE h, bool readable, std::string_view data) {
  // One step from the copy to its removal: a console event finds the file
  // and the copy whole, and no copy left behind.
  const cleanup::Step step;
  std::string earlier;
  if (readable) {
    char buf[1 << 16];
    for (;;) {
      DWORD n = 0;
      if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) return fail(pathError("read", path, GetLastError()));
      if (n == 0) break;
      earlier.append(buf, n);
    }
  }
  // A copy that a kill which no handler sees cannot take away; where the
  // directory takes none, the one in memory alone.
  TempFile copy(path);
  bool haveCopy = readable && copy.create(true) == 0;
  if (haveCopy) {
    const bool whole = writeAll(copy.handle(), earlier) == 0;
    if (copy.close() != 0 || !whole) {
      copy.remove();
      haveCopy = false;
    }
  }
  bool truncated = false;
  const DWORD err = overwrite(h, data, truncated);
  if (err == 0) {
    if (!haveCopy) return {};
    if (const DWORD removeErr = copy.remove(); removeErr != 0)
      return fail(pathError("remove", copy.path(), removeErr));
    return {};
  }
  const std::string message = pathError(truncated ? "truncate" : "write", path, err).message();
  if (!readable) return fail(message);
  bool restored = false;
  if (overwrite(h, earlier, truncated) == 0) restored = true;
  if (restored && (!haveCopy || copy.remove() == 0)) return fail(message);
  if (!haveCopy) return fail(message + "; the earlier content could not be put back");
  return fail(message + "; the earlier content is kept in " + copy.path());
}

// Opens the existing file at path for a rewrite in place, for reading too
// where it may be read (readable); INVALID_HANDLE_VALUE with err set when it
// cannot be opened for writing.
HANDLE openForRewrite(const std::wstring& wide, bool& readable, DWORD& err) {
  readable = true;
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) return h;
  err = GetLastError();
  if (err != ERROR_ACCESS_DENIED) return h;
  // Write but not read: nothing of it can be kept.
  readable = false;
  h = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) err = ERROR_ACCESS_DENIED;
  return h;
}

// Writes over the existing file at path, whose own entry has attrs.
Status writeExisting(const std::string& path, const std::wstring& wide, DWORD attrs, std::string_view data) {
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) return fail(pathError("open", path, kGoEISDIR));
  bool readable = true;
  DWORD err = 0;
  HANDLE h = openForRewrite(wide, readable, err);
  if (h == INVALID_HANDLE_VALUE) {
    // A link that leads nowhere, or a file gone meanwhile, is created.
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return writeThrough(path, wide, data);
    return fail(pathError("open", path, err));
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(h);
    return writeThrough(path, wide, data);
  }
  const std::optional<std::wstring> name = toUtf16(path.substr(nameStart(path)));
  const bool replaceable = readable && (attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && info.nNumberOfLinks == 1 &&
                           (info.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL}) == 0 &&
                           name && storedNameIs(h, *name) && noNamedStreams(h);
  if (replaceable) {
    // No handle of ours may stay open on a file that a rename replaces.
    const std::wstring security = securityOf(h);
    CloseHandle(h);
    Result<bool> replaced = replace(path, wide, security, info, data);
    if (!replaced) return fail(replaced.error());
    if (*replaced) return {};
    h = openForRewrite(wide, readable, err);
    if (h == INVALID_HANDLE_VALUE) return fail(pathError("open", path, err));
  }
  Status s = rewriteInPlace(path, h, readable, data);
  if (!CloseHandle(h) && s) s = fail(pathError("write", path, GetLastError()));
  return s;
}

}  // namespace

Status writeFile(const std::string& path, std::string_view data) {
  cleanup::installOnce();
  if (path.empty()) return fail(pathError("open", path, ERROR_FILE_NOT_FOUND));
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return fail(pathError("open", path, kGoEINVAL));
  for (int attempt = 0;; ++attempt) {
    const DWORD attrs = GetFileAttributesW(wide->c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES) return writeExisting(path, *wide, attrs, data);
    if (GetLastError() != ERROR_FILE_NOT_FOUND || attempt == 3) return writeThrough(path, *wide, data);
    Status status;
    switch (writeNew(path, *wide, data, status)) {
      case Outcome::Done:
        return status;
      case Outcome::NotTaken:
        return writeThrough(path, *wide, data);
      case Outcome::Exists:
        break;  // something took the name since the look: written over as existing
    }
  }
}

}  // namespace vask::fs
