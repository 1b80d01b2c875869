// What Ctrl-C, Ctrl-Break and closing the console (SetConsoleCtrlHandler)
// must not cut in two, the counterpart of signal_cleanup_posix.h. Every
// temporary file of the Windows write path is marked for deletion while it
// is open, so the system removes it however the process ends; only the steps
// that take that mark off again and give the file its name, and the rewrite
// of a file in place, must run to their end. The handler, which the system
// runs on a thread of its own, waits for a step in progress and lets the
// process end as Go's runtime does without signal.Notify (the default
// handler, exit status STATUS_CONTROL_C_EXIT); no step begins after it.
#pragma once

namespace vask::fs::cleanup {

// Installs the handler on first use.
void installOnce();

// One step that a console event waits for while it lives.
class Step {
 public:
  Step();
  ~Step();
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;
};

}  // namespace vask::fs::cleanup
