#include "goformat/format.h"

namespace vask::goformat {

Result<std::string> format(std::string_view src) {
  (void)src;
  return fail("1:1: formatter not built yet");
}

}  // namespace vask::goformat
