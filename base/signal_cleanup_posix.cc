#include "base/signal_cleanup_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vask::fs::cleanup {
namespace {

// Only async-signal-safe calls touch these from the handler, and only the
// plain system calls: the fault seam's wrappers are not async-signal-safe.
char gPendingName[PATH_MAX + 1];
volatile int gPendingDir = AT_FDCWD;
volatile sig_atomic_t gHavePending = 0;

constexpr int kNothingToRestore = -1, kCannotRestore = -2;
volatile int gRestoreFd = kNothingToRestore;
const char* volatile gRestoreData = nullptr;
volatile size_t gRestoreSize = 0;

bool restoreEarlierContent(int fd) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  for (size_t done = 0; done < gRestoreSize;) {
    const ssize_t n = ::write(fd, gRestoreData + done, gRestoreSize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  // A file already of that length is not cut: a full btrfs refuses even a
  // truncation that changes nothing.
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size == static_cast<off_t>(gRestoreSize)) return true;
  return ::ftruncate(fd, static_cast<off_t>(gRestoreSize)) == 0;
}

void undoAndDie(int sig) {
  // The copy of a file rewritten in place goes only once the file holds
  // its earlier content again.
  const int restoreFd = gRestoreFd;
  const bool restored = restoreFd == kNothingToRestore || (restoreFd >= 0 && restoreEarlierContent(restoreFd));
  if (gHavePending && restored) ::unlinkat(gPendingDir, gPendingName, 0);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void installOnce() {
  static const bool installed = [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction old;
      if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      struct sigaction sa = {};
      sa.sa_handler = undoAndDie;
      sigemptyset(&sa.sa_mask);
      ::sigaction(sig, &sa, nullptr);
    }
    // Exceeding the file-size limit must show up as a write error ("file too
    // large"), not kill the process halfway through a write.
    ::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)installed;
}

void setPending(int dirFd, std::string_view name) {
  if (name.size() > PATH_MAX) return;
  gHavePending = 0;
  std::memcpy(gPendingName, name.data(), name.size());
  gPendingName[name.size()] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is complete before it counts
  gPendingDir = dirFd;
  gHavePending = 1;
}

void clearPending() { gHavePending = 0; }

void setRestore(int fd, std::string_view earlier) {
  gRestoreFd = kCannotRestore;
  gRestoreData = earlier.data();
  gRestoreSize = earlier.size();
  gRestoreFd = fd;
}

void clearRestore() { gRestoreFd = kNothingToRestore; }

void keepPendingOnSignal() { gRestoreFd = kCannotRestore; }

TerminationBlocked::TerminationBlocked() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

TerminationBlocked::~TerminationBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace vask::fs::cleanup
