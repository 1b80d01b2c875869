/*
 * Tries the candidate directories in turn, copies the binary into a fresh directory there and
 * keeps the first place where a probe run succeeds. The probe goes through the same run() that
 * callers use, so it meets the same user change and permission checks. When no candidate works,
 * place_ stays null and the test is marked as failed.
 */
#include "tests/e2e/unprivileged_run.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

// Runs in the child between fork and exec: async-signal-safe calls only.
bool becomeTheUser() {
  if (!dropsPrivileges()) return true;
  // Groups go first: once the user ids have changed, the process may no longer change them.
  // Setting the saved ids as well leaves no way back to root.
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
    // With $TMPDIR set to /var/tmp the order is /var/tmp, /tmp, /dev/shm, each listed once.
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.emplace_back(dir);
  }
  return dirs;
}

}  // namespace

bool dropsPrivileges() { return ::geteuid() == 0; }

UnprivilegedRunner::UnprivilegedRunner() {
  std::string tried;
  for (const std::string& dir : candidatePlaces()) {
    if (!fsys::is_directory(dir) || ::access(dir.c_str(), W_OK | X_OK) != 0) continue;
    auto place = std::make_unique<TempDir>(dir);
    binary_ = place->join("vask");
    std::error_code error;
    fsys::copy_file(vaskBinary(), binary_, error);
    // mkdtemp creates the directory with mode 0700; 0711 lets the other user enter it without
    // listing it.
    if (error || ::chmod(binary_.c_str(), 0755) != 0 ||
        (dropsPrivileges() && ::chmod(place->path().c_str(), 0711) != 0)) {
      tried += "\n  " + dir + ": cannot set up " + binary_;
      continue;
    }
    place_ = std::move(place);
    // A run proves what no look at the modes can: that the user reaches the
    // copy and that the file system lets it execute.
    const RunResult probe = run({"-version"}, place_->path(), place_->path());
    if (probe.status == 0 && probe.out.starts_with("vask ")) return;
    tried += "\n  " + dir + ": vask -version ended with status " + std::to_string(probe.status) + ", " + probe.err;
    // Deletes the directory with the copy, and leaves ready() false if no later candidate works.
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

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    // Files instead of pipes let the parent wait at once: there is no pipe that could fill up and
    // block the child.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    // The directory is entered after the user change, so that user's permissions decide.
    if (!becomeTheUser() || ::chdir(workDir.c_str()) != 0) ::_exit(126);
    ::execv(binary_.c_str(), argv.data());
    ::_exit(127);
  }
  RunResult r;
  int status = 0;
  // A failed fork returns the defaults: status -1, signal 0 and both texts empty.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return r;
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

}  // namespace vask::e2e
