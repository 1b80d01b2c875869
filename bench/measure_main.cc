// vask_measure: runs one command and reports its wall time and peak
// resident memory, for vask_bench.
//
//   vask_measure REPORT_FILE PROGRAM [ARG...]
//
// The report is one line, "SECONDS MAX_RSS_KIB STATUS", STATUS being the
// exit status or 128 + the signal. A launcher of its own is needed because
// the kernel starts a child's peak-memory count at the size of the process
// it was spawned from: spawned straight from vask_bench, which holds the
// benchmark's inputs, every child would count hundreds of MiB it never used.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: vask_measure REPORT_FILE PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  timespec start{}, end{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = 0;
  if (const int err = ::posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ); err != 0) {
    std::fprintf(stderr, "vask_measure: cannot run %s (error %d)\n", argv[2], err);
    return 1;
  }
  int status = 0;
  rusage usage{};
  pid_t waited;
  do {
    waited = ::wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  if (waited < 0) return 1;
  const double seconds =
      static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) return 1;
  std::fprintf(report, "%.9f %ld %d\n", seconds, usage.ru_maxrss, code);
  return std::fclose(report) == 0 ? 0 : 1;
}
