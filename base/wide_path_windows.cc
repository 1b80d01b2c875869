/*
 * Turns UTF-8 paths into the UTF-16 that Windows calls take, and UTF-16 back into UTF-8. On the
 * way out, a long absolute path is first rewritten byte by byte in its extended form, with the
 * volume helpers deciding what counts as absolute, and only then converted. No state is kept
 * between calls.
 */
#include "base/wide_path_windows.h"

#include "base/utf8.h"

namespace vask::fs {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the volume name that starts path, as Go's os.volumeName
// reads it: a drive letter (or digit) and a colon, or \\server\share.
size_t volumeLength(std::string_view path) {
  if (path.size() < 2) return 0;
  const char c = path[0];
  if (path[1] == ':' && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 2;
  const size_t l = path.size();
  if (l >= 5 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]) && path[2] != '.') {
    // Stopping before l - 1 keeps path[n] readable after the ++n below; for \\a\b the separator is
    // found at 3 and the result is 5.
    for (size_t n = 3; n < l - 1; ++n) {
      if (!isSeparator(path[n])) continue;
      ++n;
      if (isSeparator(path[n]) || path[n] == '.') break;
      while (n < l && !isSeparator(path[n])) ++n;
      return n;
    }
  }
  return 0;
}

// A volume alone is not enough: c:x is relative to the drive's current directory.
bool isAbsolute(std::string_view path) {
  const size_t v = volumeLength(path);
  return v != 0 && v < path.size() && isSeparator(path[v]);
}

}  // namespace

std::optional<std::wstring> toUtf16(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\0') return std::nullopt;
    const utf8::Decoded d = utf8::decode(s, i);
    i += d.size;
    if (d.rune < 0x10000) {
      out += static_cast<wchar_t>(d.rune);
    } else {
      // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00.
      const char32_t r = d.rune - 0x10000;
      out += static_cast<wchar_t>(0xD800 + (r >> 10));
      out += static_cast<wchar_t>(0xDC00 + (r & 0x3FF));
    }
  }
  return out;
}

std::string fromUtf16(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t r = static_cast<char16_t>(s[i]);
    // A high half without a low one after it is replaced alone; the next unit is then read on its
    // own.
    if (r >= 0xD800 && r < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      r = 0x10000 + ((r - 0xD800) << 10) + (static_cast<char16_t>(s[i + 1]) - 0xDC00);
      ++i;
    } else if (r >= 0xD800 && r < 0xE000) {
      r = utf8::kReplacement;
    }
    utf8::append(out, r);
  }
  return out;
}

std::string fixLongPath(const std::string& path) {
  // Shorter paths pass; so do UNC paths, relative ones and any with ".."
  // elements, whose long forms Go leaves to the system.
  if (path.size() < 248) return path;
  if (path[0] == '\\' && path[1] == '\\') return path;
  if (!isAbsolute(path)) return path;
  // No trailing backslash, since each element below brings its own: c:/a//./b becomes \\?\c:\a\b.
  std::string out = "\\\\?";
  out.reserve(path.size() + 4);
  const size_t n = path.size();
  for (size_t r = 0; r < n;) {
    if (isSeparator(path[r])) {
      ++r;
    } else if (path[r] == '.' && (r + 1 == n || isSeparator(path[r + 1]))) {
      ++r;
    } else if (r + 1 < n && path[r] == '.' && path[r + 1] == '.' && (r + 2 == n || isSeparator(path[r + 2]))) {
      return path;
    } else {
      out += '\\';
      while (r < n && !isSeparator(path[r])) out += path[r++];
    }
  }
  // A drive's root directory needs its backslash.
  if (out.size() == std::string_view("\\\\?\\c:").size()) out += '\\';
  return out;
}

// The length limit is thus measured in UTF-8 bytes, not UTF-16 units.
std::optional<std::wstring> systemPath(const std::string& path) { return toUtf16(fixLongPath(path)); }

}  // namespace vask::fs
