/*
 * Decodes the text character by character and compares the Unicode version ICU reports for each
 * with Go's, stopping at the first newer one.
 */
#include "tests/go/unicode_age.h"

#include <unicode/uchar.h>

#include "base/utf8.h"

namespace vask::gotools {

bool hasCharacterNewerThanGo(std::string_view text) {
  constexpr uint8_t kGoUnicodeMajor = 13;  // unicode.Version of Go 1.19: "13.0.0"
  for (size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    i += d.size;
    if (!d.valid || d.rune < 0x80) continue;
    UVersionInfo age;
    u_charAge(static_cast<UChar32>(d.rune), age);
    // ICU reports age 0 for unassigned code points, so they don't count as newer.
    if (age[0] > kGoUnicodeMajor) return true;
  }
  return false;
}

}  // namespace vask::gotools
