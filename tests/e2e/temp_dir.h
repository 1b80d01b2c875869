// A fresh directory for one test, removed with everything in it when the
// object goes away, so that end-to-end runs never write into the source tree.
#pragma once

#include <string>
#include <string_view>

namespace vask::e2e {

class TempDir {
 public:
  // In the system's temporary directory ($TMPDIR, or /tmp without it).
  TempDir();
  // In parent, for a directory that must be reachable where $TMPDIR is not.
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The absolute path of the directory.
  const std::string& path() const { return path_; }

  // path() joined with a relative path.
  std::string join(std::string_view relative) const;

  // Writes content to the relative path, creating missing parent directories.
  void writeFile(std::string_view relative, std::string_view content) const;

 private:
  std::string path_;
};

// The whole content of a file, or nothing when it cannot be read (check with
// std::filesystem::exists when that matters).
std::string readFile(const std::string& path);

}  // namespace vask::e2e
