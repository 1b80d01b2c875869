// path/filepath's rules on Windows.
#include <string>

#include "base/path.h"

namespace vask::path {
namespace {

bool isSlash(char c) { return c == '\\' || c == '/'; }

// The length of p's volume name as filepath.VolumeName takes it: a drive
// letter and a colon, or \\server\share (either slash).
size_t volumeNameLength(std::string_view p) {
  if (p.size() < 2) return 0;
  const char c = p[0];
  if (p[1] == ':' && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 2;
  const size_t l = p.size();
  if (l >= 5 && isSlash(p[0]) && isSlash(p[1]) && !isSlash(p[2]) && p[2] != '.') {
    for (size_t n = 3; n < l - 1; ++n) {
      if (!isSlash(p[n])) continue;
      ++n;
      if (isSlash(p[n]) || p[n] == '.') break;
      while (n < l && !isSlash(p[n])) ++n;
      return n;
    }
  }
  return 0;
}

bool isUnc(std::string_view p) { return volumeNameLength(p) > 2; }

std::string fromSlash(std::string s) {
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

}  // namespace

std::string clean(std::string_view original) {
  const size_t volLen = volumeNameLength(original);
  const std::string_view p = original.substr(volLen);
  if (p.empty()) {
    if (volLen > 1 && original[1] != ':') return fromSlash(std::string(original));  // UNC
    return std::string(original) + ".";
  }
  const bool rooted = isSlash(p[0]);
  const size_t n = p.size();
  std::string out;
  out.reserve(n);
  size_t r = 0, dotdot = 0;
  if (rooted) {
    out += '\\';
    r = dotdot = 1;
  }
  while (r < n) {
    if (isSlash(p[r])) {
      ++r;
    } else if (p[r] == '.' && (r + 1 == n || isSlash(p[r + 1]))) {
      ++r;
    } else if (p[r] == '.' && r + 1 < n && p[r + 1] == '.' && (r + 2 == n || isSlash(p[r + 2]))) {
      r += 2;
      if (out.size() > dotdot) {
        // Back to the separator before the last element, which goes too.
        size_t w = out.size() - 1;
        while (w > dotdot && !isSlash(out[w])) --w;
        out.resize(w);
      } else if (!rooted) {
        if (!out.empty()) out += '\\';
        out += "..";
        dotdot = out.size();
      }
    } else {
      if ((rooted && out.size() != 1) || (!rooted && !out.empty())) out += '\\';
      // A dot and a separator go before an element with a colon at the
      // start of a relative path, so that a/../c: does not turn into c:.
      if (out.empty() && volLen == 0 && r != 0) {
        for (size_t i = r; i < n && !isSlash(p[i]); ++i) {
          if (p[i] == ':') {
            out += ".\\";
            break;
          }
        }
      }
      while (r < n && !isSlash(p[r])) out += p[r++];
    }
  }
  if (out.empty()) out = ".";
  return fromSlash(std::string(original.substr(0, volLen)) + out);
}

std::string join(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return "";
  if (a.empty()) return clean(b);
  // A bare drive letter keeps the rest relative to that drive's directory.
  if (a.size() == 2 && a[1] == ':') return clean(std::string(a) + std::string(b));
  const std::string joined = clean(std::string(a) + '\\' + std::string(b));
  // Joining two paths that are not UNC never makes a UNC path.
  if (!isUnc(joined)) return joined;
  const std::string head = clean(a);
  if (isUnc(head)) return joined;
  const std::string tail = clean(b);
  if (head.back() == '\\') return head + tail;
  return head + '\\' + tail;
}

std::string base(std::string_view p) {
  if (p.empty()) return ".";
  while (!p.empty() && isSlash(p.back())) p.remove_suffix(1);
  p.remove_prefix(volumeNameLength(p));
  size_t i = p.size();
  while (i > 0 && !isSlash(p[i - 1])) --i;
  p.remove_prefix(i);
  if (p.empty()) return "\\";
  return std::string(p);
}

}  // namespace vask::path
