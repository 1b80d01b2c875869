#include <windows.h>

#include <optional>
#include <random>

#include "base/wide_path_windows.h"
#include "tests/e2e/unique_dir.h"

namespace vask::e2e {

// The directory inherits the access rules of its parent, which for the
// user's temporary directory lets only the user (and administrators) in.
std::string createUniqueDir(const std::string& prefix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed() ^ GetCurrentProcessId());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = prefix;
    for (int i = 0; i < 6; ++i) path += kLetters[random() % (sizeof kLetters - 1)];
    const std::optional<std::wstring> wide = fs::toUtf16(path);
    if (!wide) return "";
    if (CreateDirectoryW(wide->c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
  }
  return "";
}

}  // namespace vask::e2e
