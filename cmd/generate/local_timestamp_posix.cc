/*
 * Breaks t down into a local tm, then formats it; four-digit years give 19 characters.
 */
#include <ctime>

#include "cmd/generate/header_line.h"

namespace vask {

std::string localTimestamp(std::time_t t) {
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return std::string(buf, n);
}

}  // namespace vask
