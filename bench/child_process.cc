/*
 * Puts the launcher and its report path in front of a command, spawns it, waits, and fills the
 * result from the report file, not from the launcher's own exit status.
 */
#include "bench/child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vask::bench {

ChildRun runChild(const Launcher& launcher, const std::vector<std::string>& argv) {
  std::vector<std::string> full{launcher.path, launcher.reportPath};
  full.insert(full.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  args.reserve(full.size() + 1);
  // These pointers refer to the strings in full, which must stay unchanged until the spawn has
  // returned.
  for (const std::string& a : full) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  ChildRun run;
  // Removed first, so that a launcher that fails before writing leaves no older report to be read
  // as this run's.
  std::remove(launcher.reportPath.c_str());
  pid_t pid = 0;
  if (const int err = ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ); err != 0) {
    run.failure = "spawn " + launcher.path + ": " + std::strerror(err);
    return run;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  double seconds = 0;
  long maxRssKiB = 0;
  int code = -1;
  std::ifstream report(launcher.reportPath);
  if (!(report >> seconds >> maxRssKiB >> code)) {
    run.failure = "no report from " + launcher.path + " for " + argv[0];
    return run;
  }
  run.seconds = seconds;
  run.peakRssMiB = static_cast<double>(maxRssKiB) / 1024.0;
  run.status = code;
  run.ok = code == 0;
  if (!run.ok) run.failure = argv[0] + " ended with status " + std::to_string(code);
  return run;
}

}  // namespace vask::bench
