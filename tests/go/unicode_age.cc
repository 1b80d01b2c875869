/*
 * Decodes UTF-8 text one character at a time and looks up those beyond ASCII by binary search in a
 * sorted range table, stopping at the first hit.
 */
#include "tests/go/unicode_age.h"

#include <algorithm>

#include "base/utf8.h"
#include "tests/go/unicode_age_table.h"

namespace vask::gotools {
namespace {

bool isNewerThanGo(char32_t c) {
  const CodePointRange* end = kNewerThanGo + kNewerThanGoCount;
  // The first range that does not end before c.
  const CodePointRange* r =
      std::lower_bound(kNewerThanGo, end, c, [](const CodePointRange& range, char32_t v) { return range.last < v; });
  // The range found ends at or after c, so a c in a gap fails on its start.
  return r != end && r->first <= c;
}

}  // namespace

bool hasCharacterNewerThanGo(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    i += d.size;
    if (d.valid && d.rune >= 0x80 && isNewerThanGo(d.rune)) return true;
  }
  return false;
}

}  // namespace vask::gotools
