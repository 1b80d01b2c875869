/*
 * Puts a copy of the vask binary in a scratch directory and runs it there without root's rights.
 * The constructor tries several places and keeps the first where a -version probe succeeds; under
 * root, a failed probe leads to copying libraries the user cannot reach and probing once more. If
 * no place works, it records a test failure. Each run forks a child that opens its output files,
 * gives up its privileges and execs the copy, and the parent reads those files once the child has
 * ended.
 */
#include "tests/e2e/unprivileged_run.h"

#include <elf.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

// Runs in the child between fork and exec: async-signal-safe calls only.
bool becomeTheUser() {
  if (!dropsPrivileges()) return true;
  // The order matters: groups and gid go first, because once the uid is no longer 0 the process
  // may not change them. Setting real, effective and saved ids together leaves no way back to
  // root.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
         ::setresuid(kNobody, kNobody, kNobody) == 0;
}

// $TMPDIR first, as for every other scratch directory, then the usual
// world-writable directories.
std::vector<std::string> candidatePlaces() {
  std::vector<std::string> dirs;
  std::error_code error;
  const fsys::path tmp = fsys::temp_directory_path(error);
  if (!error) dirs.push_back(tmp.string());
  for (const char* dir : {"/tmp", "/var/tmp", "/dev/shm"}) {
    // When the first entry is already /tmp, only /var/tmp and /dev/shm are added.
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.emplace_back(dir);
  }
  return dirs;
}

// Whether the user can reach the files in dir (as the loader opens them, by
// name), asked of a child process that becomes the user.
bool userReaches(const std::string& dir) {
  const pid_t pid = ::fork();
  // Dropping privileges cannot be undone, hence the separate process. access judges by the real
  // ids, which becomeTheUser changes too, and X_OK on a directory asks for passage through it, not
  // for listing. A failed fork counts as unreachable below.
  if (pid == 0) ::_exit(becomeTheUser() && ::access(dir.c_str(), X_OK) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The directories that the DT_RPATH and DT_RUNPATH entries of the 64-bit
// ELF file at path name. The file is a program of this build, of this
// process's byte order (an emulated test runs as its target does).
std::vector<std::string> libraryPathsOf(const std::string& path) {
  const std::string elf = readFile(path);
  std::vector<std::string> dirs;
  // Subtracting instead of adding avoids wraparound: in a file of 100 bytes, offset 96 with size 8
  // fails because 8 exceeds the remaining 4.
  auto at = [&](size_t offset, size_t size) { return offset <= elf.size() && size <= elf.size() - offset; };
  Elf64_Ehdr header;
  if (!at(0, sizeof header)) return dirs;
  std::memcpy(&header, elf.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return dirs;
  // Copies out header number index, and returns false past the last one or past the end of the
  // file, which is also what ends the loop below.
  auto section = [&](size_t index, Elf64_Shdr* s) {
    const size_t offset = header.e_shoff + index * sizeof(Elf64_Shdr);
    if (index >= header.e_shnum || !at(offset, sizeof *s)) return false;
    std::memcpy(s, elf.data() + offset, sizeof *s);
    return true;
  };
  Elf64_Shdr dynamic, strings;
  for (size_t i = 0; section(i, &dynamic); ++i) {
    // The sh_link of a dynamic section is the index of the string table that its entries' offsets
    // refer to.
    if (dynamic.sh_type != SHT_DYNAMIC || !section(dynamic.sh_link, &strings)) continue;
    for (size_t e = 0; e < dynamic.sh_size / sizeof(Elf64_Dyn); ++e) {
      Elf64_Dyn entry;
      if (!at(dynamic.sh_offset + e * sizeof entry, sizeof entry)) break;
      std::memcpy(&entry, elf.data() + dynamic.sh_offset + e * sizeof entry, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if ((entry.d_tag != DT_RPATH && entry.d_tag != DT_RUNPATH) || !at(strings.sh_offset + entry.d_un.d_val, 1)) {
        continue;
      }
      // The buffer ends in a NUL, so this stops at the end of the file even if the table has no
      // terminator.
      std::string list(elf.c_str() + strings.sh_offset + entry.d_un.d_val);
      // Splits at colons and skips empty parts: "/a::/b" yields "/a" from 0 to 2, nothing at 3,
      // then "/b" from 4 to 6, and from becomes 7, past the size.
      for (size_t from = 0; from <= list.size();) {
        const size_t colon = std::min(list.find(':', from), list.size());
        if (colon > from) dirs.push_back(list.substr(from, colon - from));
        from = colon + 1;
      }
    }
  }
  return dirs;
}

}  // namespace

bool dropsPrivileges() { return ::geteuid() == 0; }

// Needs place_ to be set, as the copies go into its lib subdirectory.
bool UnprivilegedRunner::copyUnreachableLibraries() {
  const std::string libraries = place_->join("lib");
  bool copied = false;
  for (const std::string& dir : libraryPathsOf(vaskBinary())) {
    std::error_code error;
    if (!fsys::is_directory(dir, error) || userReaches(dir)) continue;
    fsys::create_directories(libraries);
    ::chmod(libraries.c_str(), 0755);
    for (const auto& entry : fsys::directory_iterator(dir, error)) {
      const std::string name = entry.path().filename().string();
      const fsys::path copy = fsys::path(libraries) / name;
      // Matches versioned names such as libx.so.6 as well as libx.so. A name already copied is
      // skipped, so the directory listed first wins.
      if (name.find(".so") == std::string::npos || fsys::exists(copy)) continue;
      // A link to a name beside it stays a link; the rest are copied.
      const fsys::path target = entry.is_symlink() ? fsys::read_symlink(entry.path(), error) : fsys::path();
      // A link to libx.so.1 has no parent path and is recreated; one to ../other/libx.so.1 would
      // dangle here, so the file behind it is copied instead.
      if (!target.empty() && !target.has_parent_path()) {
        fsys::create_symlink(target, copy, error);
      } else if (entry.is_regular_file()) {
        fsys::copy_file(entry.path(), copy, error);
        ::chmod(copy.c_str(), 0644);
      }
      copied = true;
    }
  }
  if (copied) libraryDir_ = libraries;
  return copied;
}

UnprivilegedRunner::UnprivilegedRunner() {
  std::string tried;
  for (const std::string& dir : candidatePlaces()) {
    if (!fsys::is_directory(dir) || ::access(dir.c_str(), W_OK | X_OK) != 0) continue;
    auto place = std::make_unique<TempDir>(dir);
    binary_ = place->join("vask");
    std::error_code error;
    fsys::copy_file(vaskBinary(), binary_, error);
    // Mode 0711 lets the other user pass through the directory to the binary without listing it.
    if (error || ::chmod(binary_.c_str(), 0755) != 0 ||
        (dropsPrivileges() && ::chmod(place->path().c_str(), 0711) != 0)) {
      tried += "\n  " + dir + ": cannot set up " + binary_;
      continue;
    }
    // Set before the probe because copyUnreachableLibraries uses it; the reset after a failed
    // probe deletes the directory again.
    place_ = std::move(place);
    // A run proves what no look at the modes can: that the user reaches the
    // copy and that the file system lets it execute.
    RunResult probe = run({"-version"}, place_->path(), place_->path());
    if (probe.status == 0 && probe.out.starts_with("vask ")) return;
    if (dropsPrivileges() && copyUnreachableLibraries()) {
      probe = run({"-version"}, place_->path(), place_->path());
      if (probe.status == 0 && probe.out.starts_with("vask ")) return;
      // The next candidate must not run with a loader path into the directory about to be deleted.
      libraryDir_.clear();
    }
    tried += "\n  " + dir + ": vask -version ended with status " + std::to_string(probe.status) + ", " + probe.err;
    place_.reset();
  }
  ADD_FAILURE() << "no directory where " << (dropsPrivileges() ? "uid 65534" : "this user")
                << " can run a copy of vask; tried:" << tried;
}

RunResult UnprivilegedRunner::run(const std::vector<std::string>& args, const std::string& workDir,
                                  const std::string& scratchDir) const {
  std::vector<std::string> argvStrings{"vask"};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argvStrings.size() + 1);
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string outPath = scratchDir + "/stdout", errPath = scratchDir + "/stderr";
  // The environment, with the copied libraries first in the loader's path.
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    // An inherited LD_LIBRARY_PATH is dropped only when the copied libraries replace it, so the
    // name never appears twice on their account.
    if (libraryDir_.empty() || !std::string_view(*e).starts_with("LD_LIBRARY_PATH=")) envStrings.emplace_back(*e);
  }
  if (!libraryDir_.empty()) envStrings.push_back("LD_LIBRARY_PATH=" + libraryDir_);
  std::vector<char*> envp;
  envp.reserve(envStrings.size() + 1);
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before privileges are dropped: the user writes through the inherited descriptors
    // although mode 0600 would keep it from opening the files by name. Truncation clears what an
    // earlier run left in the same scratchDir.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    // Changing directory as the user makes a workDir that it cannot enter fail with 126.
    if (!becomeTheUser() || ::chdir(workDir.c_str()) != 0) ::_exit(126);
    ::execve(binary_.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  RunResult r;
  int status = 0;
  // A failed fork or wait returns the defaults, status -1 and no output.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return r;
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

}  // namespace vask::e2e
