#include "tests/e2e/gofmt_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string_view>
#include <vector>

#include "tests/e2e/temp_dir.h"
#include "tests/go/go_tools.h"

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

// The value of the last -o among the flags, which end at "--" or at the
// first argument that is not a flag; empty when there is none.
std::string outputFlag(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--" || arg.size() < 2 || arg[0] != '-') break;
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    if (arg == "o" && i + 1 < args.size()) {
      out = args[++i];
    } else if (arg.starts_with("o=")) {
      out = arg.substr(2);
    }
  }
  return out;
}

std::vector<std::string> goFiles(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = fsys::recursive_directory_iterator(dir, error); !error && it != fsys::recursive_directory_iterator();
       it.increment(error)) {
    // A link that leads nowhere (or round in circles) is no file to check.
    std::error_code kind;
    if (it->is_regular_file(kind) && it->path().extension() == ".go") files.push_back(it->path().string());
  }
  return files;
}

}  // namespace

GofmtCheck::GofmtCheck(const Invocation& inv) {
  if (!gotools::available()) return;
  const std::string flag = outputFlag(inv.args);
  if (flag.empty()) return;
  const fsys::path base = inv.workDir.empty() ? fsys::current_path() : fsys::path(inv.workDir);
  outDir_ = (base / flag).string();
  // A tree whose files may lie deeper than the system takes by path (the
  // reruns near PATH_MAX) cannot be handed to gofmt; those tests check their
  // files with relative calls.
  // (On Windows, Go lifts the limit of long paths itself.)
#ifndef _WIN32
  if (outDir_.size() + size_t{2} * (NAME_MAX + 1) >= PATH_MAX) {
    outDir_.clear();
    return;
  }
#endif
  for (const std::string& file : goFiles(outDir_)) before_[file] = readFile(file);
}

void GofmtCheck::verify() const {
  // Asked for help or a usage hint, vask succeeds and writes nothing.
  std::error_code error;
  if (!outDir_.empty() && fsys::is_directory(outDir_, error)) expectGofmtClean(outDir_, before_);
}

void expectGofmtClean(const std::string& dir, const std::map<std::string, std::string>& unchanged) {
  if (!gotools::available()) return;
  // A whole tree in one gofmt, which reads its files in parallel; the
  // written files alone where others were there before.
  std::vector<std::string> written;
  if (unchanged.empty()) {
    written.push_back(dir);
  } else {
    for (const std::string& file : goFiles(dir)) {
      const auto old = unchanged.find(file);
      if (old == unchanged.end() || readFile(file) != old->second) written.push_back(file);
    }
  }
  // In batches, so that a tree of many tables stays within the limits of a
  // command line.
  constexpr size_t kBatch = 4096;
  for (size_t from = 0; from < written.size(); from += kBatch) {
    std::vector<std::string> argv = {gotools::gofmtProgram(), "-l"};
    for (size_t i = from; i < std::min(written.size(), from + kBatch); ++i) argv.push_back(written[i]);
    const gotools::ToolResult r = gotools::run(argv, "");
    EXPECT_EQ(r.status, 0) << "gofmt -l failed over the tree in " << dir << ":\n" << r.err;
    EXPECT_EQ(r.out, "") << "files that gofmt would change:\n" << r.out;
  }
}

}  // namespace vask::e2e
