/*
 * Forks a child that rewires its standard streams, applies the requested directory, limits and
 * mask, and then execs the binary, while the parent collects the output and the way the child
 * ended. The argument and environment arrays are complete before the fork, because the child must
 * not allocate. The parent drains the pipes first and reaps the child afterwards, so a child with
 * more output than a pipe holds cannot block both sides.
 */
#include "tests/e2e/run_vask.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tests/e2e/gofmt_check.h"
#include "tests/go/spawn.h"

namespace vask::e2e {
namespace {

constexpr auto kKillAfter = std::chrono::minutes(2);

// Prints errno's text with bare write calls and aborts, so callers must come here before another
// call can change errno.
[[noreturn]] void die(const char* what) {
  // A broken harness must not look like a vask failure.
  const char* reason = std::strerror(errno);
  (void)!::write(STDERR_FILENO, what, std::strlen(what));
  (void)!::write(STDERR_FILENO, ": ", 2);
  (void)!::write(STDERR_FILENO, reason, std::strlen(reason));
  (void)!::write(STDERR_FILENO, "\n", 1);
  std::abort();
}

// The parent's side of one standard stream of the child.
struct StreamEnd {
  int childFd = -1;  // to dup2 onto the child's descriptor; -1 closes it
  int readFd = -1;   // the parent reads captured output here
};

StreamEnd prepare(Stream mode) {
  StreamEnd end;
  switch (mode) {
    case Stream::Capture: {
      int fds[2];
      // The copy that dup2 makes in the child does not inherit close-on-exec, so the pipe survives
      // exec as descriptor 1 or 2 while these originals vanish.
      if (::pipe2(fds, O_CLOEXEC) != 0) die("pipe2");
      end.readFd = fds[0];
      end.childFd = fds[1];
      break;
    }
    case Stream::Closed:
      break;
    case Stream::DevFull:
      end.childFd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      if (end.childFd < 0) die("open /dev/full");
      break;
    case Stream::BrokenPipe: {
      // Closing the read end before the fork leaves no reader anywhere, so
      // the child's first write fails however fast it comes.
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) die("pipe2");
      ::close(fds[0]);
      end.childFd = fds[1];
      break;
    }
  }
  return end;
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void execChild(const Invocation& inv, const StreamEnd& out, const StreamEnd& err, char* const* argv,
                            char* const* envp) {
  const int devNull = ::open("/dev/null", O_RDONLY);
  // Status 126 means that the setup failed and 127 that execve did, so neither needs to come from
  // vask itself.
  if (devNull < 0 || ::dup2(devNull, STDIN_FILENO) < 0) ::_exit(126);
  // The null entry lets the index equal the descriptor number.
  const StreamEnd* ends[] = {nullptr, &out, &err};
  for (int fd = 1; fd <= 2; ++fd) {
    if (ends[fd]->childFd < 0) {
      ::close(fd);
    } else if (::dup2(ends[fd]->childFd, fd) < 0) {
      ::_exit(126);
    }
  }
  if (!inv.workDir.empty() && ::chdir(inv.workDir.c_str()) != 0) ::_exit(126);
  if (inv.fileSizeLimit > 0) {
    // Soft and hard limits are equal, so an unprivileged child cannot raise its own again.
    const struct rlimit lim = {static_cast<rlim_t>(inv.fileSizeLimit), static_cast<rlim_t>(inv.fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
  }
  if (inv.dataLimit > 0) {
    const struct rlimit lim = {static_cast<rlim_t>(inv.dataLimit), static_cast<rlim_t>(inv.dataLimit)};
    if (::setrlimit(RLIMIT_DATA, &lim) != 0) ::_exit(126);
  }
  // Tests for presence, not value, since 0 is a valid mask.
  if (inv.umask) ::umask(*inv.umask);
  ::execve(vaskBinary(), argv, envp);
  ::_exit(127);
}

}  // namespace

// Every stream of Stream is at hand on POSIX.
bool platformHas(Stream /*mode*/) { return true; }

RunResult runVask(const Invocation& inv) {
  std::vector<std::string> argvStrings;
  argvStrings.push_back(inv.argv0);
  argvStrings.insert(argvStrings.end(), inv.args.begin(), inv.args.end());
  std::vector<char*> argv;
  argv.reserve(argvStrings.size() + 1);
  // These pointers lead into argvStrings, which must not change from here until the exec.
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
  envStrings.insert(envStrings.end(), inv.env.begin(), inv.env.end());
  std::vector<char*> envp;
  envp.reserve(envStrings.size() + 1);
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  const GofmtCheck gofmt(inv);
  const StreamEnd out = prepare(inv.out);
  const StreamEnd err = prepare(inv.err);
  const pid_t pid = ::fork();
  if (pid < 0) die("fork");
  if (pid == 0) execChild(inv, out, err, argv.data(), envp.data());

  // A write end left open here would keep the pipe from reaching end of file even after the child
  // is gone.
  for (const StreamEnd* end : {&out, &err}) {
    if (end->childFd >= 0) ::close(end->childFd);
  }
  RunResult result;
  const bool finished = gotools::drainOutput(out.readFd, err.readFd, result.out, result.err,
                                             std::chrono::steady_clock::now() + kKillAfter);
  // The child is not reaped yet, so its pid cannot have passed to another process.
  if (!finished) ::kill(pid, SIGKILL);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) die("waitpid");
  }
  // Exit code 3 gives status 3 and signal 0; a child killed by SIGKILL keeps status -1 and gets
  // signal 9.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (result.status == 0) gofmt.verify();
  return result;
}

}  // namespace vask::e2e
