/*
 * Runs a child through posix_spawn and exchanges data with it over close-on-exec pipes. spawn
 * leaves the parent's ends in a Child, drainOutput reads the output ends, and waitFor closes what
 * remains and reaps the process. Since drainOutput closes descriptors it got by value while
 * waitFor closes every Child field that is not negative, fields handed to drainOutput have to be
 * -1 by the time waitFor runs.
 */
#include "tests/go/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vask::gotools {
namespace {

// The error number is a parameter because posix_spawn returns its error, whereas pipe2 and waitpid
// leave theirs in errno.
[[noreturn]] void fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

// pipe2 sets the flag as it creates the pipe, so a child started by another thread in between
// cannot inherit an end.
void makePipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe2", errno);
}

// The reset to -1 turns a second call on the same variable into a no-op.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The file actions and their cleanup in one place, whatever throws.
struct FileActions {
  FileActions() { ::posix_spawn_file_actions_init(&actions); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions); }
  posix_spawn_file_actions_t actions;
};

}  // namespace

Child spawn(const std::vector<std::string>& argv, const std::string& workDir, const std::vector<std::string>& env,
            ChildInput input, ChildError error) {
  // Both arrays borrow the characters of argv and env, which outlive the call, and end in the null
  // pointer that exec expects.
  std::vector<char*> args, envp;
  for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
  args.push_back(nullptr);
  for (const std::string& s : env) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);

  // The child's ends are dup2'ed onto 0, 1 and 2, which clears their
  // close-on-exec flag; every other descriptor closes at the exec.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  FileActions fa;
  if (input == ChildInput::Pipe) {
    makePipe(in);
    ::posix_spawn_file_actions_adddup2(&fa.actions, in[0], STDIN_FILENO);
  } else {
    ::posix_spawn_file_actions_addopen(&fa.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  makePipe(out);
  ::posix_spawn_file_actions_adddup2(&fa.actions, out[1], STDOUT_FILENO);
  if (error == ChildError::Capture) {
    makePipe(err);
    ::posix_spawn_file_actions_adddup2(&fa.actions, err[1], STDERR_FILENO);
  }
  if (!workDir.empty()) ::posix_spawn_file_actions_addchdir_np(&fa.actions, workDir.c_str());

  Child child;
  const int status = ::posix_spawn(&child.pid, args[0], &fa.actions, nullptr, args.data(), envp.data());
  // The parent has to drop its copies of the child's ends: with a write end still open here,
  // reading out[0] or err[0] would never reach the end of the stream.
  closeFd(in[0]);
  closeFd(out[1]);
  closeFd(err[1]);
  child.in = in[1];
  child.out = out[0];
  child.err = err[0];
  if (status != 0) {
    closeFd(child.in);
    closeFd(child.out);
    closeFd(child.err);
    fail("cannot start " + argv[0], status);
  }
  return child;
}

bool drainOutput(int outFd, int errFd, std::string& out, std::string& err,
                 std::chrono::steady_clock::time_point deadline) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  char buf[65536];
  bool finished = true;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // The cast truncates, so with 0.7 ms left the count is 0 and the deadline counts as passed.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      finished = false;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    for (int i = 0; i < 2; ++i) {
      // A hang-up also sets revents, so the read below still fetches buffered data first and then
      // returns 0 at the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;  // poll ignores negative descriptors
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  return finished;
}

int waitFor(Child& child) {
  closeFd(child.in);
  closeFd(child.out);
  closeFd(child.err);
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0) {
    if (errno != EINTR) fail("waitpid", errno);
  }
  child.pid = -1;
  // A child that exits with 3 gives 3; one ended by killChild gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void killChild(const Child& child) { ::kill(child.pid, SIGKILL); }

void ignoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace vask::gotools
