/*
 * Runs the Go formatter over a text and puts a prefix before the message of its errors.
 */
#include "cmd/generate/format_step.h"

#include "goformat/format.h"

namespace vask {

Result<std::string> formatGoCode(std::string_view str) {
  Result<std::string> formatted = goformat::format(str);
  if (!formatted) return fail(Error::wrap("formatting code: ", std::move(formatted.error())));
  return formatted;
}

}  // namespace vask
