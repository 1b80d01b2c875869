// Paths and texts between vask's UTF-8 and the UTF-16 of the Windows API, by
// the rules of Go's syscall and os packages on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vask::fs {

// s in UTF-16 as Go's syscall.UTF16FromString makes it: each byte that is
// not part of valid UTF-8 (a surrogate's encoding included) becomes U+FFFD,
// as utf16.Encode([]rune(s)) does. Nothing when s holds a NUL byte, which
// Go refuses with EINVAL.
std::optional<std::wstring> toUtf16(std::string_view s);

// UTF-16 in UTF-8 as Go's utf16.Decode gives it: a surrogate without its
// partner becomes U+FFFD.
std::string fromUtf16(std::wstring_view s);

// The path as Go's os package hands it to the system: an absolute path of
// 248 bytes or more, without ".." elements and not UNC, in the \\?\ form
// (slashes turned to backslashes, "." elements and repeated separators
// dropped) that lifts MAX_PATH; any other path as it is.
std::string fixLongPath(const std::string& path);

// fixLongPath, then toUtf16.
std::optional<std::wstring> systemPath(const std::string& path);

}  // namespace vask::fs
