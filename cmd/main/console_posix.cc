#include "cmd/main/console.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace vask::console {
namespace {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the failure is ignored
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

void prepare() {
  ::signal(SIGPIPE, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open returns the lowest free descriptor, which is fd itself here,
    // because the lower ones are open by now.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd && opened >= 0) ::close(opened);
  }
}

void writeOut(std::string_view text) { writeAll(STDOUT_FILENO, text); }

void writeErr(std::string_view text) { writeAll(STDERR_FILENO, text); }

}  // namespace vask::console
