#include "base/signal_cleanup_windows.h"

#include <windows.h>

namespace vask::fs::cleanup {
namespace {

SRWLOCK gStepLock = SRWLOCK_INIT;

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      // Taken and never given back: the step in progress ends whole, and
      // the main thread waits here until the process is gone.
      AcquireSRWLockExclusive(&gStepLock);
      return FALSE;  // the next handler, the system's, ends the process
    default:
      return FALSE;
  }
}

}  // namespace

void installOnce() {
  static const bool installed = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
  (void)installed;
}

Step::Step() { AcquireSRWLockExclusive(&gStepLock); }
Step::~Step() { ReleaseSRWLockExclusive(&gStepLock); }

}  // namespace vask::fs::cleanup
