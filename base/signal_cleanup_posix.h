// What a terminating signal (SIGINT, SIGTERM, SIGHUP) must undo of a file
// write in progress before the process dies: a file of ours to remove (a
// temporary file, or a new file created in place), and a file being
// rewritten in place whose earlier content must be put back first.
#pragma once

#include <signal.h>

#include <string_view>

namespace vask::fs::cleanup {

// Installs the handlers on first use (a signal the caller ignores stays
// ignored) and makes an exceeded file-size limit a write error.
void installOnce();

// The file name, relative to the directory descriptor dirFd (AT_FDCWD: the
// working directory), is ours to remove until clearPending().
void setPending(int dirFd, std::string_view name);
void clearPending();

// The file open as fd is being rewritten in place: until clearRestore(), a
// signal writes earlier back over it (earlier must stay alive that long),
// and leaves the pending file, which holds a copy of it, unless that
// succeeded.
void setRestore(int fd, std::string_view earlier);
void clearRestore();

// Until clearRestore(), a signal leaves the pending file: it holds the only
// whole copy of the earlier content of a file that cannot be restored now.
void keepPendingOnSignal();

// Holds the terminating signals back while it lives, so that a file created
// in its scope is registered by setPending() before a signal can end the
// run; a signal that arrived meanwhile is delivered when it goes.
class TerminationBlocked {
 public:
  TerminationBlocked();
  ~TerminationBlocked();
  TerminationBlocked(const TerminationBlocked&) = delete;
  TerminationBlocked& operator=(const TerminationBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace vask::fs::cleanup
