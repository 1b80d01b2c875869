/*
 * Writes text as Go double-quoted literals, and classifies, trims and changes the case of Unicode
 * characters. The functions that walk a string decode one UTF-8 character at a time and advance by
 * its decoded size, so invalid bytes pass through each loop without stopping it. Code points
 * outside ASCII are judged by the unicode tables. Nothing here keeps mutable state.
 */
#include "base/text.h"

#include <array>

#include "base/unicode_tables.h"
#include "base/utf8.h"

namespace vask::text {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes the highest digit first and pads with zeros: 0x7F with two digits takes shifts 4 and 0
// and gives 7f. Bits above the requested digits are dropped, so the caller must pick a sufficient
// width.
void appendHex(std::string& out, char32_t v, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
}

// The ASCII bytes that stand for themselves in a literal: printable, and
// neither a double quote nor a backslash.
constexpr std::array<bool, 256> kPlain = [] {
  // Bytes from 0x80 up stay false, which sends every multi-byte character to the decoder.
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

}  // namespace

bool isPrintable(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  return unicode::isGraphicClass(unicode::category(r));
}

// Type texts are mostly plain ASCII, so runs of such bytes are copied whole
// and only the characters between them are looked at one by one.
void appendGoQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    size_t run = i;
    while (run < s.size() && kPlain[static_cast<unsigned char>(s[run])]) ++run;
    out.append(s.data() + i, run - i);
    if (run == s.size()) break;
    i = run;
    const utf8::Decoded d = utf8::decode(s, i);
    const char32_t r = d.rune;
    if (!d.valid) {
      out += "\\x";
      // One byte is written but d.size bytes are skipped, so this relies on an invalid sequence
      // having size 1.
      appendHex(out, static_cast<unsigned char>(s[i]), 2);
    } else if (r == '"' || r == '\\') {
      out += '\\';
      out += static_cast<char>(r);
    } else if (isPrintable(r)) {
      out.append(s, i, d.size);
    } else {
      switch (r) {
        case '\a':
          out += "\\a";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\v':
          out += "\\v";
          break;
        default:
          if (r < 0x20 || r == 0x7F) {
            out += "\\x";
            appendHex(out, r, 2);
          } else if (r < 0x10000) {
            out += "\\u";
            appendHex(out, r, 4);
          } else {
            out += "\\U";
            appendHex(out, r, 8);
          }
      }
    }
    i += d.size;
  }
  out += '"';
}

std::string goQuote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  appendGoQuoted(out, s);
  return out;
}

bool isUnicodeSpace(char32_t r) {
  if (r < 0x80) return r == ' ' || (r >= '\t' && r <= '\r');
  return unicode::isWhiteSpace(r);
}

std::string_view trimSpace(std::string_view s) {
  // end moves past each non-space character, so inner spaces survive: " a b " ends with begin 1
  // and end 4. Invalid bytes count as content. The result points into s and must not outlive its
  // buffer.
  size_t begin = 0, end = 0;
  bool seen = false;
  for (size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    if (d.valid && isUnicodeSpace(d.rune)) {
      i += d.size;
      continue;
    }
    if (!seen) begin = i, seen = true;
    i += d.size;
    end = i;
  }
  return seen ? s.substr(begin, end - begin) : std::string_view();
}

char32_t simpleUpper(char32_t r) { return unicode::simpleUpper(r); }
char32_t simpleLower(char32_t r) { return unicode::simpleLower(r); }
char32_t simpleTitle(char32_t r) { return unicode::simpleTitle(r); }
bool isLetter(char32_t r) { return unicode::isLetter(unicode::category(r)); }

std::string toLower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    if (d.rune < 0x80) {
      out += static_cast<char>(d.rune >= 'A' && d.rune <= 'Z' ? d.rune + 32 : d.rune);
    } else if (!d.valid) {
      out += s[i];
    } else {
      // The lowercase form may take a different number of bytes, so the reserved size is only a
      // starting point.
      utf8::append(out, simpleLower(d.rune));
    }
    i += d.size;
  }
  return out;
}

}  // namespace vask::text
