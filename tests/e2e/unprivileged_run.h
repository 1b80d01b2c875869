// Runs the binary as a user whom file permissions bind. Root passes every
// permission check, so a root test drops to the traditional unprivileged
// user for the run; anyone else runs it as themselves.
//
// That user may be unable to reach the build tree or $TMPDIR (a checkout in
// a container's /root or in a mktemp -d directory lies below a mode 0700
// directory), and /tmp may forbid executing programs. So the runner keeps a
// place of the user's own: a fresh directory that the user may enter, with
// a copy of the binary in it, in the first of the usual temporary
// directories where that copy runs. Where the user cannot reach the
// libraries that the binary's RPATH names (a cross build's, unpacked into
// the checkout below a mode 0700 home), copies of them go beside it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"

namespace vask::e2e {

constexpr uid_t kNobody = 65534;

// Whether the runs drop privileges: only root needs to.
bool dropsPrivileges();

class UnprivilegedRunner {
 public:
  // Sets up the place; the test fails when none of the candidates serves.
  UnprivilegedRunner();

  // False when no place was found (the test has already failed).
  bool ready() const { return place_ != nullptr; }

  // Where the scratch directories of the runs go: the user may enter it.
  const std::string& place() const { return place_->path(); }

  // Runs the copy with args in workDir as the user, with standard input
  // from /dev/null and the two output streams in files below scratchDir
  // (opened before privileges go, so scratchDir needs no access for them).
  RunResult run(const std::vector<std::string>& args, const std::string& workDir,
                const std::string& scratchDir) const;

 private:
  // Copies the libraries of the RPATH directories that the user cannot
  // reach into the place, for the loader to find through
  // LD_LIBRARY_PATH; false when there are none.
  bool copyUnreachableLibraries();

  std::unique_ptr<TempDir> place_;
  std::string binary_;
  std::string libraryDir_;  // the copies of copyUnreachableLibraries, or ""
};

}  // namespace vask::e2e
