/*
 * Cleans, joins and splits slash-separated paths as text alone, without consulting the file
 * system. join passes what it builds through clean, whereas base works on the path as given.
 */
#include "base/path.h"

namespace vask::path {

std::string clean(std::string_view p) {
  if (p.empty()) return ".";
  const bool rooted = p[0] == '/';
  std::string out;
  out.reserve(p.size());
  if (rooted) out += '/';
  // Length of out that a ".." may not back up past.
  size_t dotdot = out.size();
  size_t i = rooted ? 1 : 0;
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    const std::string_view elem = p.substr(i, j - i);
    i = j + 1;
    if (elem.empty() || elem == ".") continue;
    if (elem == "..") {
      if (out.size() > dotdot) {
        // Back up to the slash before the last element.
        size_t cut = out.rfind('/');
        // For "/a/.." the slash found is at 0, below dotdot at 1, so the cut moves to 1 and the
        // root slash survives.
        if (cut == std::string::npos || cut < dotdot) cut = dotdot;
        out.resize(cut);
      } else if (!rooted) {
        if (!out.empty()) out += '/';
        out += "..";
        // A kept ".." raises the floor so that a later one cannot erase it: for "../.." dotdot
        // goes from 0 to 2, then to 5.
        dotdot = out.size();
      }
      continue;
    }
    if (!out.empty() && out.back() != '/') out += '/';
    out += elem;
  }
  if (out.empty()) return ".";
  return out;
}

std::string join(std::string_view a, std::string_view b) {
  // Handled here because clean would turn the empty path into ".".
  if (a.empty() && b.empty()) return "";
  if (a.empty()) return clean(b);
  if (b.empty()) return clean(a);
  std::string joined(a);
  joined += '/';
  joined += b;
  return clean(joined);
}

std::string base(std::string_view p) {
  if (p.empty()) return ".";
  while (!p.empty() && p.back() == '/') p.remove_suffix(1);
  if (p.empty()) return "/";
  const size_t slash = p.rfind('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

}  // namespace vask::path
