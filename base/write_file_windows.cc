// How a file is written on Windows so that nothing is ever half done and
// nothing that rewriting it in place would keep is lost; the counterpart of
// write_file_posix.cc.
//
// Every new file is written into the target's ".NAME.vask-new", created
// hidden and marked for deletion (base/hidden_file_windows.h); only when it
// is complete is the mark taken off and the file renamed through its own
// handle to its name, in one step that a console event waits for
// (base/signal_cleanup_windows.h).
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
// handle, which keeps all of that (base/rewrite_in_place_windows.h). So is a
// file beside which a killed rewrite in place left its copy: the file may
// hold the new text over the start of the old, and only the rewrite puts the
// copy's text back should the write fail.
//
// What is not a regular file (a directory, a device, a pipe, a link that
// leads nowhere) is written as Go's os.WriteFile writes it, with its errors.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <optional>
#include <string>

#include "base/fs.h"
#include "base/handle_io_windows.h"
#include "base/hidden_file_windows.h"
#include "base/os_error_windows.h"
#include "base/rewrite_in_place_windows.h"
#include "base/signal_cleanup_windows.h"
#include "base/wide_path_windows.h"

namespace vask::fs {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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
  PendingFile temp(path);
  if (temp.create() != 0) return Outcome::NotTaken;
  if (const DWORD err = writeAll(temp.handle(), data); err != 0) {
    status = fail(pathError("write", path, err));
    return Outcome::Done;
  }
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;  // what a file that Go creates has
  DWORD placeErr = 0;
  {
    const cleanup::Step step;
    placeErr = temp.place(wide, basic, false);
  }
  if (placeErr != 0) {
    return placeErr == ERROR_ALREADY_EXISTS || placeErr == ERROR_FILE_EXISTS ? Outcome::Exists : Outcome::NotTaken;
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
  PendingFile temp(path);
  if (temp.create() != 0) return false;
  if (security.empty() || securityOf(temp.handle()) != security) return false;
  if (const DWORD err = writeAll(temp.handle(), data); err != 0) {
    if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL) return false;  // the rewrite needs no room
    return fail(pathError("write", path, err));
  }
  FILE_BASIC_INFO basic{};
  basic.CreationTime.LowPart = info.ftCreationTime.dwLowDateTime;
  basic.CreationTime.HighPart = static_cast<LONG>(info.ftCreationTime.dwHighDateTime);
  basic.FileAttributes = info.dwFileAttributes;
  {
    const cleanup::Step step;
    if (temp.place(wide, basic, true) != 0) return false;
  }
  if (const DWORD err = temp.close(); err != 0) return fail(pathError("write", path, err));
  return true;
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
                           name && storedNameIs(h, *name) && noNamedStreams(h) && !isThere(copyPathOf(path));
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
