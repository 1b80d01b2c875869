/*
 * Hands out program paths fixed at build time and runs one tool to its end: run() starts it with
 * the variables of environment(), collects both output streams under a deadline, then waits for
 * the status.
 */
#include "tests/go/go_tools.h"

#include <chrono>
#include <cstdlib>

#include "tests/go/spawn.h"

namespace vask::gotools {
namespace {

constexpr auto kKillAfter = std::chrono::minutes(5);

}  // namespace

bool available() { return VASK_HAVE_GO; }
const char* goProgram() { return VASK_GO_PROGRAM; }
const char* gofmtProgram() { return VASK_GOFMT_PROGRAM; }
const char* formatOracleProgram() { return VASK_FORMAT_ORACLE_PROGRAM; }

std::vector<std::string> environment() {
  // The same list as VASK_GO_ENV in cmake/go_toolchain.cmake.
  const std::string state = VASK_GO_STATE_DIR;
  std::vector<std::string> env = {
      "GOCACHE=" + state + "/cache",
      "GOPATH=" + state + "/path",
      "HOME=" + state + "/home",
      "GOPROXY=off",
      "GOSUMDB=off",
      "GOFLAGS=-mod=mod",
      "GO111MODULE=on",
      "GOWORK=off",
      "GOTOOLCHAIN=local",
      "CGO_ENABLED=0",
  };
  // The one value taken from the caller's environment; when PATH is unset the entry is left out,
  // not passed empty.
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  return env;
}

ToolResult run(const std::vector<std::string>& argv, const std::string& workDir) {
  Child child = spawn(argv, workDir, environment(), ChildInput::DevNull);
  ToolResult result;
  const auto deadline = std::chrono::steady_clock::now() + kKillAfter;
  // The kill must come before waitFor, which would otherwise wait on a program already past its
  // deadline.
  if (!drainOutput(child.out, child.err, result.out, result.err, deadline)) killChild(child);
  child.out = child.err = -1;
  result.status = waitFor(child);
  return result;
}

}  // namespace vask::gotools
