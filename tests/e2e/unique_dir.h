// A directory of a fresh name, made by one call that fails where the name
// exists: mkdtemp on POSIX (unique_dir_posix.cc), CreateDirectoryW on Windows
// (unique_dir_windows.cc).
#pragma once

#include <string>

namespace vask::e2e {

// Creates the directory prefix followed by six letters or digits, where only
// its owner may enter it; its path, or "" when it cannot.
std::string createUniqueDir(const std::string& prefix);

}  // namespace vask::e2e
