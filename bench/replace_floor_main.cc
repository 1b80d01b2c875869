// vask_replace_floor: the floor of a rerun. Replaces every regular file of a
// tree by the plainest whole-file replacement there is: its content written
// to a new temporary file beside it, which is renamed over it. vask_bench
// times it over a copy of the tree that a rerun of vask replaces.
//
//   vask_replace_floor DIR
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool readAll(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

bool replace(const std::string& path, const std::string& content) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  return (::close(fd) == 0) && written && ::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vask_replace_floor DIR\n", stderr);
    return 2;
  }
  // The file list first, so that the walk never meets a temporary file.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (e.is_regular_file()) files.push_back(e.path().string());
  }
  std::string content;
  for (const std::string& f : files) {
    if (!readAll(f, content) || !replace(f, content)) {
      std::fprintf(stderr, "vask_replace_floor: cannot replace %s\n", f.c_str());
      return 1;
    }
  }
  return 0;
}
