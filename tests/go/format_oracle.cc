/*
 * Talks to a long-running child over two pipes, one request and one answer at a time. The
 * constructor first runs the program with -version to learn its release, then starts the serving
 * process that later calls share. A request is a four-byte size and the text; an answer is the
 * byte o or e, a four-byte size and the text. Nothing in the stream marks where a frame begins, so
 * a call that throws halfway leaves the next one out of step.
 */
#include "tests/go/format_oracle.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <stdexcept>
#include <string>

namespace vask::gotools {
namespace {

// A pipe may take only part of the data, so the loop goes on from where the last write stopped;
// EINTR just means another try.
void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("format oracle: write: ") + std::strerror(errno));
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void readAll(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(std::string("format oracle: read: ") + std::strerror(errno));
    if (n == 0) throw std::runtime_error("format oracle: the process ended");
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// High byte first on any machine: 258 becomes the bytes 0, 0, 1, 2.
void putSize(char* at, uint32_t size) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(size >> (24 - 8 * i));
}

// What program -version prints, without its line feed.
std::string versionOf(const std::string& program) {
  Child child = spawn({program, "-version"}, "", {}, ChildInput::DevNull);
  std::string out, err;
  const bool ended =
      drainOutput(child.out, child.err, out, err, std::chrono::steady_clock::now() + std::chrono::minutes(1));
  child.out = child.err = -1;
  if (!ended) killChild(child);
  const int status = waitFor(child);
  if (status != 0 || !out.starts_with("go") || !out.ends_with('\n')) {
    throw std::runtime_error("format oracle: " + program + " -version gave status " + std::to_string(status) + ": " +
                             out + err);
  }
  out.pop_back();
  return out;
}

uint32_t getSize(const char* at) {
  uint32_t size = 0;
  // Without the cast, a byte of 0x80 or more in a signed char would be sign-extended and overwrite
  // the higher bits with ones.
  for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(at[i]);
  return size;
}

}  // namespace

FormatOracle::FormatOracle(const std::string& program) {
  // A process that dies must show as an exception here, not end the test
  // with SIGPIPE on the next request.
  ignoreBrokenPipes();
  goVersion_ = versionOf(program);
  child_ = spawn({program, "-serve"}, "", {}, ChildInput::Pipe, ChildError::Inherit);
}

FormatOracle::~FormatOracle() {
  try {
    waitFor(child_);  // closing its input ends the process
  } catch (const std::exception&) {
    // nothing to do for a process that cannot be waited for
  }
}

// NOLINTNEXTLINE(readability-make-member-function-const): each call moves the oracle process on
OracleAnswer FormatOracle::format(std::string_view src) {
  if (src.size() > UINT32_MAX) throw std::runtime_error("format oracle: input too large");
  char frame[5];
  putSize(frame, static_cast<uint32_t>(src.size()));
  writeAll(child_.in, frame, 4);
  writeAll(child_.in, src.data(), src.size());
  readAll(child_.out, frame, 5);
  // Checked before the size behind it is used to make room for the text.
  if (frame[0] != 'o' && frame[0] != 'e') throw std::runtime_error("format oracle: bad answer");
  OracleAnswer answer;
  answer.formatted = frame[0] == 'o';
  answer.text.resize(getSize(frame + 1));
  readAll(child_.out, answer.text.data(), answer.text.size());
  return answer;
}

}  // namespace vask::gotools
