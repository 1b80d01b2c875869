// Lexical path operations with the semantics Go programs use (package
// path/filepath), so that generated paths and package names match what Go
// users expect on their system: path_posix.cc has the Unix rules (slashes
// only), path_windows.cc the Windows ones (backslash and slash both
// separate, results use backslashes, volume names such as C: and
// \\server\share are kept whole).
#pragma once

#include <string>
#include <string_view>

namespace vask::path {

// The shortest path equivalent to p by purely lexical processing: repeated
// separators folded, "." elements removed, ".." removed along with the
// element before it, a leading "/.." reduced to "/". An empty result is ".".
std::string clean(std::string_view p);

// a and b joined with one separator and cleaned; an empty element is
// skipped, and two empty elements give the empty path.
std::string join(std::string_view a, std::string_view b);

// The last element of p, taken without cleaning: trailing separators are
// dropped, an empty path gives "." and a path of separators only gives one.
std::string base(std::string_view p);

}  // namespace vask::path
