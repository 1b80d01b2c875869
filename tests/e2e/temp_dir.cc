/*
 * Gives a test a uniquely named scratch directory, helps it build paths and write files there, and
 * deletes the tree in the destructor. An empty path_ marks a directory that could not be created:
 * the constructor records a test failure and the destructor then removes nothing.
 */
#include "tests/e2e/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/unique_dir.h"

namespace vask::e2e {

namespace {

std::string systemTempDir() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  return error ? "/tmp" : base.string();
}

}  // namespace

TempDir::TempDir() : TempDir(systemTempDir()) {}

TempDir::TempDir(const std::string& parent) {
  const std::string prefix = (std::filesystem::path(parent) / "vask-test-").string();
  path_ = createUniqueDir(prefix);
  if (path_.empty()) ADD_FAILURE() << "cannot create a temporary directory " << prefix << "XXXXXX";
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::join(std::string_view relative) const {
  // In the platform's separators throughout (backslashes on Windows), so
  // that paths compare equal to those that a directory walk gives.
  return (std::filesystem::path(path_) / std::filesystem::path(relative).make_preferred()).string();
}

void TempDir::writeFile(std::string_view relative, std::string_view content) const {
  const std::filesystem::path file = join(relative);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Flushing brings out a late write error, such as a full disk, while it can still be reported; a
  // failed open or a missing parent directory ends up here too.
  if (!stream.flush()) ADD_FAILURE() << "cannot write " << file;
}

std::string readFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

}  // namespace vask::e2e
