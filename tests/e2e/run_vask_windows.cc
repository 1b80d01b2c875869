#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "tests/e2e/gofmt_check.h"
#include "tests/e2e/run_vask.h"
#include "tests/go/process_windows.h"
#include "tests/go/spawn.h"

namespace vask::e2e {
namespace {

constexpr auto kKillAfter = std::chrono::minutes(2);

// The parent's side of one standard stream of the child.
struct StreamEnd {
  HANDLE child = nullptr;  // the child's standard handle; null: closed
  int readFd = -1;         // the parent reads captured output here
};

StreamEnd prepare(Stream mode) {
  StreamEnd end;
  switch (mode) {
    case Stream::Capture: {
      HANDLE readEnd = nullptr;
      gotools::makePipe(readEnd, end.child);
      end.readFd = gotools::descriptorOf(readEnd);
      break;
    }
    case Stream::Closed:
    case Stream::DevFull:  // not offered: platformHas
      break;
    case Stream::BrokenPipe: {
      // Closing the read end before the start leaves no reader anywhere,
      // so the child's first write fails however fast it comes.
      HANDLE readEnd = nullptr;
      gotools::makePipe(readEnd, end.child);
      CloseHandle(readEnd);
      break;
    }
  }
  return end;
}

}  // namespace

bool platformHas(Stream mode) { return mode != Stream::DevFull; }

RunResult runVask(const Invocation& inv) {
  RunResult result;
  if (inv.fileSizeLimit > 0 || inv.dataLimit > 0 || !platformHas(inv.out) || !platformHas(inv.err)) {
    ADD_FAILURE() << "Windows has no file size or data limit and no failing device: the test must skip";
    return result;
  }
  std::vector<std::string> argv{inv.argv0};
  argv.insert(argv.end(), inv.args.begin(), inv.args.end());

  const GofmtCheck gofmt(inv);
  const StreamEnd out = prepare(inv.out);
  const StreamEnd err = prepare(inv.err);
  const HANDLE in = gotools::nulInput();
  HANDLE process = nullptr;
  try {
    process = gotools::startProcess(vaskBinary(), argv, inv.workDir, gotools::environmentWith(inv.env), in, out.child,
                                    err.child);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  CloseHandle(in);
  for (const StreamEnd* end : {&out, &err}) {
    if (end->child != nullptr) CloseHandle(end->child);
  }
  const bool finished = gotools::drainOutput(out.readFd, err.readFd, result.out, result.err,
                                             std::chrono::steady_clock::now() + kKillAfter);
  if (process == nullptr) return result;
  if (!finished) TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (!finished) {
    result.signal = kKilled;
  } else if (code >= 0xC0000000) {
    result.signal = static_cast<int>(code);  // an exception ended it
  } else {
    result.status = static_cast<int>(code);
  }
  if (result.status == 0) gofmt.verify();
  return result;
}

}  // namespace vask::e2e
