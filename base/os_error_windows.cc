#include "base/os_error_windows.h"

#include <windows.h>

#include "base/wide_path_windows.h"

namespace vask::fs {
namespace {

// Go's own texts for the errors it makes up; no system error reaches them.
const char* goText(OsError code) {
  switch (code) {
    case kGoEINVAL:
      return "invalid argument";
    case kGoEISDIR:
      return "is a directory";
    default:
      return nullptr;
  }
}

}  // namespace

std::string errorText(OsError code) {
  if (const char* text = goText(code)) return text;
  // Go's buffer: a longer message fails as one with no text does.
  wchar_t buf[300];
  constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD n = FormatMessageW(kFlags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buf, 300, nullptr);
  if (n == 0) n = FormatMessageW(kFlags, nullptr, code, 0, buf, 300, nullptr);
  if (n == 0) return "winapi error #" + std::to_string(code);
  while (n > 0 && (buf[n - 1] == L'\n' || buf[n - 1] == L'\r')) --n;
  return fromUtf16(std::wstring_view(buf, n));
}

Error pathError(std::string_view op, std::string_view path, OsError code) {
  std::string message(op);
  message.append(" ").append(path).append(": ").append(errorText(code));
  return Error(std::move(message));
}

}  // namespace vask::fs
