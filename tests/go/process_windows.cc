/*
 * Starts a child process with the three standard handles it is given and turns its end into a
 * status. startProcess builds the command line and environment block from UTF-8 strings, makes the
 * handles inheritable just around the start, and returns a process handle that the caller must
 * close. Failures of system calls are thrown as std::runtime_error, mostly through fail(), which
 * reads the thread's last error and so must directly follow the failing call.
 */
#include "tests/go/process_windows.h"

#include <fcntl.h>
#include <io.h>

#include <optional>
#include <stdexcept>

#include "base/os_error_windows.h"
#include "base/wide_path_windows.h"

namespace vask::gotools {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + fs::errorText(GetLastError()));
}

std::wstring wide(const std::string& s) {
  const std::optional<std::wstring> w = fs::toUtf16(s);
  if (!w) throw std::runtime_error("a NUL byte in " + s);
  return *w;
}

// Go's appendEscapeArg (syscall/exec_windows.go), byte by byte.
void appendEscaped(std::string& line, const std::string& s) {
  if (s.empty()) {
    line += "\"\"";
    return;
  }
  const bool needsBackslash = s.find_first_of("\"\\") != std::string::npos;
  const bool hasSpace = s.find_first_of(" \t") != std::string::npos;
  if (!needsBackslash) {
    line += hasSpace ? "\"" + s + "\"" : s;
    return;
  }
  if (hasSpace) line += '"';
  size_t slashes = 0;
  for (const char c : s) {
    if (c == '\\') {
      ++slashes;
    } else {
      // Backslashes are special only before a quote, where they are doubled and one more escapes
      // the quote itself: one backslash and a quote come out as three backslashes and a quote.
      if (c == '"') line.append(slashes + 1, '\\');
      slashes = 0;
    }
    line += c;
  }
  if (hasSpace) line.append(slashes, '\\').append(1, '"');
}

void inherit(HANDLE h, bool on) {
  if (h != nullptr && !SetHandleInformation(h, HANDLE_FLAG_INHERIT, on ? HANDLE_FLAG_INHERIT : 0)) {
    fail("SetHandleInformation");
  }
}

}  // namespace

std::wstring commandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line += ' ';
    appendEscaped(line, arg);
  }
  return wide(line);
}

// Each entry ends in a NUL and one more ends the block: A=1 and B=2 give A=1, NUL, B=2, NUL, NUL.
// An empty list still needs two NULs.
std::wstring environmentBlock(const std::vector<std::string>& env) {
  std::wstring block;
  for (const std::string& entry : env) block += wide(entry) + L'\0';
  if (block.empty()) block += L'\0';
  block += L'\0';
  return block;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  auto nameOf = [](const std::string& entry) {
    // A name may start with "=" (the per-drive directories of cmd.exe).
    return entry.substr(0, entry.find('=', 1));
  };
  wchar_t* strings = GetEnvironmentStringsW();
  // Entries lie end to end, so each step passes the text and its NUL; an empty string ends the
  // block.
  for (const wchar_t* e = strings; e != nullptr && *e != L'\0'; e += std::wstring_view(e).size() + 1) {
    const std::string entry = fs::fromUtf16(e);
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || nameOf(x) == nameOf(entry);
    if (!replaced) env.push_back(entry);
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// With no security attributes both ends start out not inheritable; startProcess switches that on
// for the ends it passes.
void makePipe(HANDLE& readEnd, HANDLE& writeEnd) {
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) fail("CreatePipe");
}

HANDLE nulInput() {
  const HANDLE h =
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) fail("open NUL");
  return h;
}

// Takes over the handle: closing the descriptor closes it, and on failure it is closed here.
// Binary mode keeps line ends as the child wrote them.
int descriptorOf(HANDLE handle) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    throw std::runtime_error("_open_osfhandle failed");
  }
  return fd;
}

HANDLE startProcess(const std::string& program, const std::vector<std::string>& argv, const std::string& workDir,
                    const std::vector<std::string>& env, HANDLE in, HANDLE out, HANDLE err) {
  // A path from the build machine ("/work/...") is rooted on the current
  // drive; the full form is what CreateProcessW takes as the program.
  const std::wstring name = wide(program);
  wchar_t full[32768];
  const DWORD n = GetFullPathNameW(name.c_str(), 32768, full, nullptr);
  // When the buffer is too small the call returns the size it needs, not 0, so both ends of the
  // range are tested.
  if (n == 0 || n >= 32768) fail("GetFullPathNameW " + program);
  // Neither string is const, since CreateProcessW may write into the command line it is given.
  std::wstring line = commandLine(argv);
  std::wstring block = environmentBlock(env);
  const std::wstring dir = workDir.empty() ? std::wstring() : wide(workDir);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  // Inheritable only for the moment of the start, so that no other child
  // (a formatter started later, say) holds a pipe open.
  for (HANDLE h : {in, out, err}) inherit(h, true);
  PROCESS_INFORMATION pi{};
  BOOL started = FALSE;
  DWORD error = 0;
  // Under load, Wine now and then fails a start with ERROR_INTERNAL_ERROR
  // before the program runs at all; such a start is tried again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    started = CreateProcessW(full, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                             dir.empty() ? nullptr : dir.c_str(), &si, &pi);
    // Saved at once, because Sleep and the inherit calls below may change the last error; it is
    // put back before fail() reads it.
    error = GetLastError();
    if (started || error != ERROR_INTERNAL_ERROR) break;
    Sleep(200);
  }
  for (HANDLE h : {in, out, err}) inherit(h, false);
  if (!started) {
    SetLastError(error);
    fail("cannot start " + program);
  }
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// Call it only after the process has ended, since a running one reports 259 (STILL_ACTIVE). Codes
// from 0xC0000000 up are those of a crash, such as 0xC0000005 for an access violation, and give
// -1.
int exitStatusOf(HANDLE process) {
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) fail("GetExitCodeProcess");
  return code >= 0xC0000000 ? -1 : static_cast<int>(code);
}

}  // namespace vask::gotools
