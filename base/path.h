// Lexical path operations with the semantics Go programs use (package
// path/filepath on Unix), so that generated paths and package names match
// what Go users expect.
#pragma once

#include <string>
#include <string_view>

namespace vask::path {

// The shortest path equivalent to p by purely lexical processing: repeated
// slashes folded, "." elements removed, ".." removed along with the element
// before it, a leading "/.." reduced to "/". An empty result is ".".
std::string clean(std::string_view p);

// a and b joined with one slash and cleaned; an empty element is skipped, and
// two empty elements give the empty path.
std::string join(std::string_view a, std::string_view b);

// The last element of p, taken without cleaning: trailing slashes are
// dropped, an empty path gives "." and a path of slashes only gives "/".
std::string base(std::string_view p);

}  // namespace vask::path
