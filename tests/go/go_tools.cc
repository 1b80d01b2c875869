#include "tests/go/go_tools.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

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
      "GOCACHE=" + state + "/cache", "GOPATH=" + state + "/path", "HOME=" + state + "/home",
      "GOPROXY=off",  "GOSUMDB=off", "GOFLAGS=-mod=mod", "GO111MODULE=on", "GOWORK=off", "CGO_ENABLED=0",
  };
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  return env;
}

ToolResult run(const std::vector<std::string>& argv, const std::string& workDir) {
  Child child = spawn(argv, workDir, environment(), ChildInput::DevNull);
  ToolResult result;
  const auto deadline = std::chrono::steady_clock::now() + kKillAfter;
  pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  char buf[65536];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child.pid, SIGKILL);
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    for (int i = 0; i < 2; ++i) {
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
  child.out = child.err = -1;
  result.status = waitFor(child);
  return result;
}

}  // namespace vask::gotools
