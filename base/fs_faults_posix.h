// Test support: makes one chosen file operation of vask::fs fail, as a full
// disk or a failing device would, and records which operations a run makes.
// Only code that links this header can arm it; the product never does, and
// no flag or environment variable reaches it. Not thread-safe, like the run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vask::fs::faults {

// Every kind of call into the system that vask::fs makes on a file or
// directory.
enum class Op {
  Open,
  Read,
  Write,
  Close,
  Stat,
  Lstat,
  Fstat,
  Mkdir,
  Fchmod,
  Fchown,
  Openat,
  Pwrite,
  Ftruncate,
  Renameat,
  Unlinkat,
  Fstatat,
  Readlinkat,
  Linkat,
  Statx,
  Flistxattr,
  Fgetxattr,
  Fsetxattr,
  Fremovexattr,
  Faccessat,
  Llistxattr,
};

// "open", "write", ...
const char* opName(Op op);

// How the chosen operation fails.
enum class Mode {
  Fail,         // returns -1 with the given errno and does nothing
  ShortWrite,   // a write (or pwrite) stores part of its bytes and reports that; the next one fails
  Interrupted,  // returns -1 with EINTR and does nothing: a signal arrived
  Terminated,   // SIGTERM is raised just before the call: the process ends in its handler
  DiskFull,     // from this operation on, every write, pwrite and ftruncate fails with the given errno, as
                // on a full btrfs, which refuses even a truncation to the length a file has
};

// One operation of the run, in order; path is the path the call named, or
// the path that its descriptor was opened with; a name given relative to a
// directory descriptor is shown joined to that directory's path.
struct Event {
  Op op;
  std::string path;
  bool faulted = false;
};

// Starts recording every operation from now, with no fault.
void record();

// Starts recording and makes the n-th operation from now (counting from 1)
// fail as mode says, with errnum for Fail and ShortWrite. A ShortWrite on
// an operation that is not a write fails it as Fail does.
void failAt(std::size_t n, int errnum, Mode mode = Mode::Fail);

// Adds a second fault to the plan of failAt(): the n-th operation (n greater
// than failAt's) fails too, as mode says. A recovery that follows a first
// failure is tested so.
void alsoFailAt(std::size_t n, int errnum, Mode mode = Mode::Fail);

// Starts recording, and from now every open of an unnamed file (O_TMPFILE)
// fails with EOPNOTSUPP, as on a file system that has none, so that every
// file is written under a hidden name; until reset().
void refuseUnnamedFiles();

// Operations since record() or failAt(), the faulted one included.
std::size_t count();
const std::vector<Event>& events();

// Stops recording and injecting; operations go straight to the system again.
void reset();

}  // namespace vask::fs::faults
