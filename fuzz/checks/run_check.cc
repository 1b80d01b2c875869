// Whole generation runs into a scratch directory.
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "base/fs.h"
#include "cmd/generate/generate.h"
#include "fuzz/checks/checks.h"
#include "fuzz/checks/code_points.h"
#include "goformat/format.h"

namespace vask::fuzz {
namespace {

namespace stdfs = std::filesystem;

// One scratch directory per process, on tmpfs when there is one, since a
// fuzzing run writes and removes a tree for every input. It goes when the
// process ends normally; libFuzzer ends that way after a run of -max_total_time.
class Scratch {
 public:
#ifdef _WIN32
  // Windows has no mkdtemp: a name of this process's id and a counter, made
  // by a call that fails where the name exists.
  Scratch() {
    const stdfs::path parent = stdfs::temp_directory_path();
    for (unsigned n = 0; root_.empty(); ++n) {
      const stdfs::path dir =
          parent / ("vask-fuzz-run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n));
      std::error_code ec;
      if (stdfs::create_directory(dir, ec)) root_ = dir;
      if (ec || n == 1000) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        std::abort();
      }
    }
  }
#else
  Scratch() {
    std::error_code ec;
    const stdfs::path shm = "/dev/shm";
    const stdfs::path parent =
        stdfs::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0 ? shm : stdfs::temp_directory_path();
    std::string pattern = (parent / "vask-fuzz-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    root_ = pattern;
  }
#endif
  ~Scratch() {
    std::error_code ec;
    stdfs::remove_all(root_, ec);
  }

  const stdfs::path& root() const { return root_; }

 private:
  stdfs::path root_;
};

const Scratch& scratch() {
  static const Scratch s;
  return s;
}

// Every regular file under dir must format to itself. A run that failed
// before it made the output directory leaves no dir at all.
std::string unformattedFile(const stdfs::path& dir) {
  std::error_code ec;
  if (!stdfs::exists(dir, ec)) return "";
  for (auto it = stdfs::recursive_directory_iterator(dir, ec); !ec && it != stdfs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string name = stdfs::relative(it->path(), dir).string();
    const Result<std::string> read = fs::readFile(it->path().string());
    if (!read) return "cannot read " + name + ": " + read.error().message();
    const std::string& content = *read;
    const Result<std::string> formatted = goformat::format(content);
    if (!formatted) return name + " is refused by the formatter: " + describe(formatted.error().message());
    if (*formatted != content) return name + " changes when formatted";
  }
  if (ec) return "cannot walk the output tree: " + ec.message();
  return "";
}

std::string checkRunIn(const stdfs::path& root, std::string_view schema) {
  const stdfs::path schemaPath = root / "schema.sql";
  const stdfs::path outTree = root / "out";
  const stdfs::path outDir = outTree / "db";
  {
    std::ofstream out(schemaPath, std::ios::binary | std::ios::trunc);
    out.write(schema.data(), static_cast<std::streamsize>(schema.size()));
    if (!out) return "cannot write the scratch schema";
  }
  const Status status = generate(schemaPath.string(), outDir.string());
  if (!status) {
    const std::string& message = status.error().message();
    if (message.empty() || message.find('\n') != std::string::npos) {
      return "error message is not one line: " + describe(message);
    }
    return unformattedFile(outTree);
  }
  if (!stdfs::is_regular_file(outDir / "schema.go")) return "success without schema.go";
  return unformattedFile(outTree);
}

}  // namespace

std::string runViolation(std::string_view schema) {
  const stdfs::path& root = scratch().root();
  std::string violation = checkRunIn(root, schema);
  std::error_code ec;
  stdfs::remove_all(root / "out", ec);
  return violation;
}

}  // namespace vask::fuzz
