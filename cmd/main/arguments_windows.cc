#include <windows.h>

#include <string_view>

#include "cmd/main/arguments.h"
#include "cmd/main/windows_text.h"

namespace vask {
namespace {

std::u16string_view wide(const wchar_t* s) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  size_t n = 0;
  while (s[n] != 0) ++n;
  return {reinterpret_cast<const char16_t*>(s), n};
}

}  // namespace

// The C runtime's argv is not used: it splits by other rules and converts
// through the ANSI code page.
std::vector<std::string> programArguments(int /*argc*/, char** /*argv*/) {
  const wchar_t* line = GetCommandLineW();
  if (line != nullptr && line[0] != 0) return windows_text::splitCommandLine(windows_text::fromUtf16(wide(line)));
  // An empty command line: Go takes the executable's path as the one argument.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {std::string()};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return {windows_text::fromUtf16(wide(path.c_str()))};
}

}  // namespace vask
