#include <windows.h>

#include <string>

#include "cmd/main/console.h"
#include "cmd/main/windows_text.h"

namespace vask::console {
namespace {

// Go looks at each standard handle once, when the program starts: a handle
// that is a console (GetConsoleMode succeeds) gets UTF-16 text, any other
// the bytes as they are.
struct Stream {
  explicit Stream(DWORD which) : handle(GetStdHandle(which)) {
    DWORD mode = 0;
    console = handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
  }
  HANDLE handle;
  bool console = false;
  std::string pending;  // the start of a character whose rest comes later
};

Stream& out() {
  static Stream s(STD_OUTPUT_HANDLE);
  return s;
}

Stream& err() {
  static Stream s(STD_ERROR_HANDLE);
  return s;
}

void writeBytes(HANDLE h, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) return;  // the failure is ignored
    p += written;
    size -= written;
  }
}

// At most 16000 characters a call, as Go writes: larger buffers have made
// WriteConsoleW fail.
void writeConsole(HANDLE h, std::u16string_view text) {
  constexpr size_t kMaxWrite = 16000;
  while (!text.empty()) {
    const size_t n = text.size() < kMaxWrite ? text.size() : kMaxWrite;
    DWORD written = 0;
    if (!WriteConsoleW(h, text.data(), static_cast<DWORD>(n), &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

void write(Stream& s, std::string_view text) {
  if (s.handle == nullptr || s.handle == INVALID_HANDLE_VALUE) return;
  if (s.console) {
    writeConsole(s.handle, windows_text::toConsoleUtf16(s.pending, text));
  } else {
    writeBytes(s.handle, text.data(), text.size());
  }
}

}  // namespace

void prepare() {
  out();
  err();
}

void writeOut(std::string_view text) { write(out(), text); }

void writeErr(std::string_view text) { write(err(), text); }

}  // namespace vask::console
