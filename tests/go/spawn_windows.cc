/*
 * Runs a child over pipes whose parent ends become C runtime descriptors in a Child. spawn keeps
 * the process handle there as well, and waitFor and killChild work through it, not through pid.
 * drainOutput closes its own copies of the descriptor numbers, so the Child fields passed to it
 * have to be -1 before waitFor closes the rest.
 */
#include <windows.h>

#include <io.h>

#include <stdexcept>
#include <string>

#include "tests/go/process_windows.h"
#include "tests/go/spawn.h"

namespace vask::gotools {
namespace {

void closeFd(int& fd) {
  if (fd >= 0) _close(fd);
  fd = -1;
}

void closeHandle(HANDLE& h) {
  if (h != nullptr) CloseHandle(h);
  h = nullptr;
}

}  // namespace

Child spawn(const std::vector<std::string>& argv, const std::string& workDir, const std::vector<std::string>& env,
            ChildInput input, ChildError error) {
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr, errRead = nullptr,
         errWrite = nullptr;
  if (input == ChildInput::Pipe) {
    makePipe(inRead, inWrite);
  } else {
    inRead = nulInput();
  }
  makePipe(outRead, outWrite);
  if (error == ChildError::Capture) {
    makePipe(errRead, errWrite);
  } else {
    // This handle is the process's own standard error, only lent to the child, so both cleanups
    // below close errWrite only when it is a captured pipe.
    errWrite = GetStdHandle(STD_ERROR_HANDLE);
  }
  Child child;
  try {
    child.process = startProcess(argv[0], argv, workDir, env, inRead, outWrite, errWrite);
  } catch (...) {
    for (HANDLE* h : {&inRead, &inWrite, &outRead, &outWrite, &errRead}) closeHandle(*h);
    if (error == ChildError::Capture) closeHandle(errWrite);
    throw;
  }
  // While a copy of a write end stays open here, the pipe does not count as broken and drainOutput
  // would wait until its deadline.
  closeHandle(inRead);
  closeHandle(outWrite);
  if (error == ChildError::Capture) closeHandle(errWrite);
  child.pid = static_cast<pid_t>(GetProcessId(child.process));
  // From here the descriptor owns the pipe handle, so it is released through closeFd and not
  // through closeHandle.
  if (inWrite != nullptr) child.in = descriptorOf(inWrite);
  child.out = descriptorOf(outRead);
  if (errRead != nullptr) child.err = descriptorOf(errRead);
  return child;
}

// Windows has no poll over pipes: each pipe is asked how much it holds, and
// the loop sleeps a millisecond when neither has anything.
bool drainOutput(int outFd, int errFd, std::string& out, std::string& err,
                 std::chrono::steady_clock::time_point deadline) {
  int fds[2] = {outFd, errFd};
  std::string* sinks[2] = {&out, &err};
  char buf[65536];
  bool finished = true;
  while (fds[0] >= 0 || fds[1] >= 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      finished = false;
      break;
    }
    bool read = false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i] < 0) continue;
      const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fds[i]));
      DWORD available = 0;
      // The peek still succeeds while a pipe with no writer holds data, so the last output is read
      // before the stream is closed.
      if (!PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr)) {
        closeFd(fds[i]);  // the writer is gone: the end of the stream
        continue;
      }
      if (available == 0) continue;
      DWORD n = 0;
      // Asking for no more than is available keeps ReadFile from blocking past the deadline; of
      // 100000 waiting bytes, 65536 are read now and the rest in the next round.
      if (!ReadFile(h, buf, available < sizeof buf ? available : sizeof buf, &n, nullptr) || n == 0) {
        closeFd(fds[i]);
        continue;
      }
      sinks[i]->append(buf, n);
      read = true;
    }
    if (!read) Sleep(1);
  }
  for (int& fd : fds) closeFd(fd);
  return finished;
}

int waitFor(Child& child) {
  closeFd(child.in);
  closeFd(child.out);
  closeFd(child.err);
  // A Child that was never started or was already waited for has no handle and gives -1.
  if (child.process == nullptr) return -1;
  if (WaitForSingleObject(child.process, INFINITE) != WAIT_OBJECT_0) {
    throw std::runtime_error("WaitForSingleObject failed");
  }
  const int status = exitStatusOf(child.process);
  CloseHandle(child.process);
  child.process = nullptr;
  child.pid = -1;
  return status;
}

void killChild(const Child& child) {
  // The child's exit code becomes 1, an ordinary status rather than an NTSTATUS error code.
  if (child.process != nullptr) TerminateProcess(child.process, 1);
}

void ignoreBrokenPipes() {}

}  // namespace vask::gotools
