/*
 * Turns the source text of a Go string literal, quotes included, into the bytes it denotes, and
 * judges import paths by those bytes, not by their spelling. unquote copies a raw body verbatim
 * and hands each backslash of a double-quoted body to unescape, which moves the shared index on;
 * one bad escape fails the whole literal. isValidImportPath builds on unquote, while
 * literalOnOneLine works on the source text and decodes nothing.
 */
#include "goformat/string_literal.h"

#include "base/utf8.h"
#include "goformat/char_class.h"

namespace vask::goformat {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the escape sequence after the backslash at body[i]; appends its value
// and advances i past it.
bool unescape(std::string_view body, size_t& i, std::string& out) {
  if (i >= body.size()) return false;
  const char c = body[i++];
  switch (c) {
    case 'a':
      out += '\a';
      return true;
    case 'b':
      out += '\b';
      return true;
    case 'f':
      out += '\f';
      return true;
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case 'v':
      out += '\v';
      return true;
    case '\\':
      out += '\\';
      return true;
    case '"':
      out += '"';
      return true;
    default:
      break;
  }
  // Octal escapes take exactly three digits and give one byte: \101 is 1*64 + 0*8 + 1 = 65, an
  // 'A', while \400 comes to 256 and is refused.
  if (c >= '0' && c <= '7') {
    auto v = static_cast<unsigned>(c - '0');
    for (int k = 0; k < 2; ++k) {
      if (i >= body.size() || body[i] < '0' || body[i] > '7') return false;
      v = v * 8 + static_cast<unsigned>(body[i++] - '0');
    }
    if (v > 255) return false;
    out += static_cast<char>(v);
    return true;
  }
  int digits = c == 'x' ? 2 : c == 'u' ? 4 : c == 'U' ? 8 : 0;
  if (digits == 0) return false;
  uint32_t v = 0;
  for (int k = 0; k < digits; ++k) {
    if (i >= body.size() || hexValue(body[i]) < 0) return false;
    v = v * 16 + static_cast<uint32_t>(hexValue(body[i++]));
  }
  if (c == 'x') {
    out += static_cast<char>(v);
    return true;
  }
  // Surrogates and values above the last code point have no UTF-8 form. Eight hex digits just fit
  // in v, so nothing wraps before this test.
  if (v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return false;
  utf8::append(out, v);
  return true;
}

}  // namespace

std::optional<std::string> unquote(std::string_view lit) {
  // The size test comes first: front() and back() need a byte, and a lone quote would match
  // itself.
  if (lit.size() < 2 || lit.front() != lit.back()) return std::nullopt;
  const std::string_view body = lit.substr(1, lit.size() - 2);
  if (lit.front() == '`') {
    if (body.find('`') != std::string_view::npos) return std::nullopt;
    return std::string(body);
  }
  if (lit.front() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (c == '"' || c == '\n') return std::nullopt;
    if (c == '\\') {
      ++i;
      if (!unescape(body, i, out)) return std::nullopt;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

bool isValidImportPath(std::string_view lit) {
  const std::optional<std::string> path = unquote(lit);
  if (!path || path->empty()) return false;
  for (size_t i = 0; i < path->size();) {
    const utf8::Decoded d = utf8::decode(*path, i);
    if (!isImportPathChar(d.rune)) return false;  // an invalid byte decodes as U+FFFD
    i += d.size;
  }
  return true;
}

std::string literalOnOneLine(std::string_view lit) {
  std::string out;
  out.reserve(lit.size());
  for (const char c : lit) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vask::goformat
